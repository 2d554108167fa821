// The derived class list, the register code lookup, the library's register catalogue and
// the two helpers of the file and database operations.
#include "common/InHouseDatabase.h"
#include "common/clsBestaende.h"
#include "common/modFormatKlassen.h"
#include "platform/Ansi.h"
#include "platform/RuntimeError.h"
#include "platform/Vb.h"
#include "result/model/clsResult.h"
#include "result/model/modString.h"
#include "result/render/modHTML.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace hvx {
namespace {

// The text between a clause opening `open` and the next "'" after it; false when the
// expression has no such clause. A clause without its closing "'" is the invalid
// argument the run time raised for it.
bool clauseClasses(const QString& expression, const QString& open, QString* classes) {
    const qsizetype p = vb::InStr(expression, open);
    if (p == 0) return false;
    const qsizetype start = p + open.size();
    const qsizetype end = vb::InStr(start, expression, QStringLiteral("'"));
    if (end == 0) throw RuntimeError(err::InvalidProcedureCall);
    *classes = vb::Mid(expression, start, end - start);
    return true;
}

QString compact(const QString& classes) {
    return modFormatKlassen::FormatKlassen(classes, false, false, QStringLiteral(", "));
}

} // namespace

QString clsResult::SuchKlassen(qint16 ldx) {
    ListData& l = storedList(ldx);
    if (l.suchKlassen.isEmpty() && !l.suchstring.isEmpty()) {
        QString classes;
        if (clauseClasses(l.suchstring, QStringLiteral("CLA IN '"), &classes)) {
            l.suchKlassen = compact(classes);
        } else if (clauseClasses(l.suchstring, QStringLiteral("CLA NOT IN '"), &classes)) {
            // An empty clause gives an empty complement, so nothing is shown for it.
            l.suchKlassen = compact(modFormatKlassen::KlassenKomplement(classes));
        }
    }
    return l.suchKlassen;
}

qint16 clsResult::GetBDX(const QString& ISOCode) {
    static const QHash<QString, qint16> codes = {
        {"DE", 15},  {"DD", 15},  {"IR", 35},    {"WO", 35},    {"EU", 45},  {"BX", 101}, {"BG", 102},
        {"DK", 103}, {"EE", 104}, {"FI", 105},   {"FR", 106},   {"GB", 107}, {"CA", 109}, {"LT", 110},
        {"MX", 111}, {"NO", 112}, {"RO", 114},   {"CH", 115},   {"SK", 116}, {"SI", 117}, {"ES", 118},
        {"CZ", 119}, {"HU", 120}, {"UF", 121},   {"US", 122},   {"CY", 123}, {"IT", 124}, {"PL", 125},
        {"AD", 126}, {"IE", 127}, {"SOES", 128}, {"ENES", 129}, {"SE", 130}, {"PT", 131}, {"RNCS", 132},
    };
    return codes.value(ISOCode, 0);
}

clsBestaende& clsResult::Bestaende() {
    thread_local clsBestaende catalogue;
    return catalogue;
}

void clsResult::LoadBestaende(const QString& Value) {
    Bestaende().LoadString(Value);
}

QString clsResult::SqlWert(QString& text, bool isNumber, bool isDate, const FormatService& format) {
    static const QString kNull = QStringLiteral("NULL");
    text = vb::Trim(text);
    if (text.isEmpty()) return kNull;
    if (isNumber) {
        bool ok = false;
        const double v = format.parseNumber(text, &ok);
        return ok ? u'\'' + format.formatGeneral(v) + u'\'' : kNull;
    }
    if (isDate) {
        QDate d = format.parseDate(text);
        if (!d.isValid()) d = QDate::fromString(text, Qt::ISODate);
        return d.isValid() ? u'\'' + d.toString(QStringLiteral("dd.MM.yyyy")) + u'\'' : kNull;
    }
    QString html = modHTML::TextToHTML(text);
    html.replace(QStringLiteral("'"), QStringLiteral("''"));
    return u'\'' + html + u'\'';
}

QString clsResult::GetInhaberAdresse(const QString& id) {
    QString prefix = UCase(vb::Left(id, 2));
    if (prefix == QLatin1String("DD")) prefix = QStringLiteral("DE");
    // The prefix becomes part of a catalog name in the statement, so only a register
    // abbreviation (two letters) may go there.
    static const QRegularExpression twoLetters(QStringLiteral("^[A-Z]{2}$"));
    if (!twoLetters.match(prefix).hasMatch()) return {};

    if (!m_inhaberDb || !m_inhaberDb->isOpen()) {
        static const QStringList inHouse = {"DE", "EU", "IR", "CH", "AT", "LI"};
        if (!inHouse.contains(prefix)) return {};
        m_inhaberDb = createInHouseDatabase();
        if (!m_inhaberDb) return {};
        if (!m_inhaberDb->open(QStringLiteral("Index_DE"))) {
            m_inhaberDb.reset();
            return {};
        }
    }

    const QString sql = QStringLiteral("SELECT * FROM Index_") + prefix +
                        QStringLiteral(".dbo.t_Inhaber WHERE [ID] = ? AND Lfd = 1");
    const auto rows = m_inhaberDb->select(sql, {id});
    if (!rows || rows->isEmpty()) return {};

    QString line = QString(6, u'\t') + QStringLiteral("1");
    for (const char* column : {"Name", "Ort", "Postleitzahl", "Strasse", "Land"}) {
        QVariant value;
        if (!inHouseColumn(rows->first(), QString::fromLatin1(column), &value)) return {};
        line += u'|' + modString::NullTrim(value);
    }
    return line;
}

} // namespace hvx
