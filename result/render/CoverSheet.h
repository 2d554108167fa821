#pragma once
// What the blocks of a list's cover sheet share for one rendering, and the number cells
// of its overview and fee tables. Internal to clsResult::BuildRTF.

#include "platform/Currency.h"
#include "platform/FormatService.h"
#include "result/render/clsRTF.h"

#include <QString>
#include <QtGlobal>

namespace hvx {

class clsResult;

namespace coversheet {

struct Context {
    Context(clsRTF& writer, clsResult& r, qint16 list) : rtf(writer), result(r), ldx(list) {}

    clsRTF& rtf;
    clsResult& result;
    qint16 ldx;
    QString sprache;
    QString fontname;
    qint16 baseSize = 8;
    bool kosten = true;
    bool reportFile = false; // the result came from a search report file (.qpf)

    QString caption(qint16 number) const;
    // Amounts are written in the forms of the rendering language.
    const FormatService& format() const;

    void lineBreak(int count = 1);
    // Underlined caption at base size + 2 in bold, then `breaks` line breaks.
    void heading(qint16 number, int breaks);
    // A whole number right-aligned by a white filler ("0.0000" for 7).
    void countCell(qint32 n);
    // An amount with two decimals, right-aligned by a white filler, and " €".
    void amountCell(Currency amount);
    // An underline under the caption and number columns.
    void ruleLine();
};

// An amount with two decimals rounded half away from zero, grouped in thousands;
// `minIntegerDigits` pads the integer part with zeros (the "000,000.00" form).
QString formatAmount(Currency amount, const FormatService& format, int minIntegerDigits);
// 19 % of a net amount, rounded half to even at four decimals, without floating point.
Currency valueAddedTax(Currency net);

void searchInformation(Context& ctx);
void overview(Context& ctx);
void updateStatus(Context& ctx);
void liveUpdateNote(Context& ctx);
void fees(Context& ctx);
void remarks(Context& ctx);

} // namespace coversheet
} // namespace hvx
