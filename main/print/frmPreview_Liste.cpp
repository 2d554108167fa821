// Hit lists: one table row per mark, by the current list format or a named layout.
#include "main/print/frmPreviewPresenter.h"

#include "common/modSprache.h"
#include "main/core/clsParam.h"
#include "main/core/modRTFImage.h"
#include "main/core/modTexte.h"
#include "main/formats/clsFormate.h"
#include "platform/ErrorPrompt.h"
#include "platform/FormatService.h"
#include "platform/RuntimeError.h"
#include "platform/Vb.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"

namespace hvx::print {

namespace {

// "J" is given for exactly "DE" and "Y" for any other language; "N" and "U" are the same in both.
// An answer code outside the three cases gives an empty string, so its cell stays blank.
QString answerLetter(qint32 antwort, const QString& sprache) {
    switch (antwort) {
    case hvx_antwort_Ja:
        return sprache == u"DE" ? QStringLiteral("J") : QStringLiteral("Y");
    case hvx_antwort_Nein:
        return QStringLiteral("N");
    case hvx_antwort_Hinweis:
        return QStringLiteral("U");
    default:
        return {};
    }
}

// Fields a hit list holds of every mark without its full record.
bool summaryField(qint32 id) {
    switch (id) {
    case hvx_FormatField_Lfd:
    case hvx_FormatField_Treffer:
    case hvx_FormatField_PubNr:
    case hvx_FormatField_Bestand:
    case hvx_FormatField_Registernummer:
    case hvx_FormatField_Fundstelle:
    case hvx_FormatField_Klassen:
    case hvx_FormatField_Stand:
    case hvx_FormatField_Markenart:
    case hvx_FormatField_Antwort:
    case hvx_FormatField_Filter:
    case hvx_FormatField_Page:
    case hvx_FormatField_SelText:
    case hvx_FormatField_ID:
    case hvx_FormatField_Logo:
    case 0:
        return true;
    // A field missing from the list counts as one of the full record, so a new field costs a
    // download rather than printing blank.
    default:
        return false;
    }
}

// Fields whose value is one thing to a reader, a number, a code with its number, a
// reference or a date: a line of a cell keeps each whole, in every output.
bool wholeField(qint32 id) {
    if (clsFormatFields::IsDate(id)) return true;
    switch (id) {
    case hvx_FormatField_Lfd:
    case hvx_FormatField_PubNr:
    case hvx_FormatField_Bestand:
    case hvx_FormatField_Registernummer:
    case hvx_FormatField_Aktenzeichen:
    case hvx_FormatField_BJahr:
    case hvx_FormatField_Fundstelle:
    case hvx_FormatField_VHeft:
    case hvx_FormatField_VSeite:
    case hvx_FormatField_VJahr:
    case hvx_FormatField_ID:
        return true;
    default:
        return false;
    }
}

Align alignOf(qint32 code) {
    return code == 1 ? Align::Right : code == 2 ? Align::Centre : Align::Left;
}

// A picture that cannot be read becomes an empty image, so the row is still printed, without its
// logo.
QImage pictureOf(clsMarken& marken, qint32 mdx) {
    try {
        return marken.Picture(mdx);
    } catch (const RuntimeError&) {
        return {};
    }
}

} // namespace

// Formats count from 1, so 0 (no table format, the named layout) and numbers past the end answer
// false and cause no download. The search stops at the first field that summaryField does not
// know.
bool frmPreviewPresenter::needsFullRecord(clsFormate& formate, qint16 format) {
    if (format < 1 || format > formate.Anzahl()) return false;
    clsFormatFields& fields = formate.Fields(format);
    for (qint16 c = 1; c <= fields.Anzahl(); ++c) {
        const qint16 lines = qMin<qint16>(fields.Lines(c), clsFormatFields::MaxLines);
        for (qint16 l = 1; l <= lines; ++l)
            if (!summaryField(fields.Field(c, l))) return true;
    }
    return false;
}

// The text loses one character at a time until it fits with the dots added: "Example" is tried as
// "Example...", "Exampl...", "Examp..." and so on, down to the dots alone. The limit stays below
// the 1500 of the hit column in namedLayout.
QString frmPreviewPresenter::shortenHitWord(const QString& treffer, const PrintDocument& doc) {
    constexpr qreal kMax = 1300;
    QString t = vb::Trim(treffer);
    if (doc.textWidth(t) <= kMax) return t;
    while (!t.isEmpty()) {
        if (doc.textWidth(t + QStringLiteral("...")) <= kMax) return t + QStringLiteral("...");
        t.chop(1);
    }
    return QStringLiteral("...");
}

// Loads a missing full record before the mark is laid out; the cancel flag is tested
// before the download, and a failure is reported once per run, not once per mark.
void frmPreviewPresenter::ensureRecord(qint16 ldx, qint16 bdx, qint32 mdx, clsMarken& marken, bool reportFailure) {
    if (bdx >= 100) return;
    const qint32 code = marken.Format(mdx);
    // A negative code means there is no full record yet; code 4 counts as missing while its text
    // is empty.
    const bool missing = code < 0 || (code == 4 && marken.StringVar(mdx).isEmpty());
    if (!missing || cancelled()) return;
    QString error;
    const bool ok = m_ctx.vendor && m_ctx.vendor->DownloadVollformat(ldx, bdx, mdx, &error);
    // A cancel that arrives during the download suppresses the error box as well.
    if (ok || !reportFailure || m_downloadFailureReported || cancelled()) return;
    m_downloadFailureReported = true;
    errorPrompt().ask(QStringLiteral("Vantrel"),
                      error.isEmpty() ? QStringLiteral("Fehler beim Laden des Vollformates")
                                      : QStringLiteral("Fehler beim Laden des Vollformates\r\n\r\n") + error,
                      PromptButtons::OK, PromptIcon::Critical);
}

// The record has to be complete before the row is built, so the download comes first and the
// cancel flag is tested again after it. Excel rows go straight to the spreadsheet and leave the
// document and m_topOfPage untouched. Layout errors are reported here and not passed on, so the
// caller can go on with the next mark.
void frmPreviewPresenter::ListeDrucken(qint16 ldx, qint16 bdx, qint32 mdx) {
    if (cancelled() || !m_doc) return;
    auto marken = m_ctx.result.Bestand(ldx)->Marken(bdx);
    const QString letter = answerLetter(marken->Antwort(mdx), m_sprache);
    const bool textExport = m_job.ExportFormat == ExportHTML || m_job.ExportFormat == ExportRTF ||
                            m_job.ExportFormat == ExportExcel;
    const qint16 current = m_ctx.formate.Current();
    if (needsFullRecord(m_ctx.formate, current)) ensureRecord(ldx, bdx, mdx, *marken, true);
    if (cancelled()) return;
    if (m_job.ExportFormat == ExportExcel) {
        if (m_ctx.spreadsheet) m_ctx.spreadsheet->ExcelErstellen(ldx, bdx, mdx);
        return;
    }
    try {
        if (current >= 1)
            formatRow(*marken, mdx, bdx, letter, textExport);
        else
            namedLayout(*marken, mdx, letter);
    } catch (const RuntimeError& e) {
        reportError(QStringLiteral("frmPreview.ListeDrucken"), e.number(), e.description());
    }
    // Set after a caught error too; MarkeDrucken reads it to decide whether a page break or a
    // dividing rule is due.
    m_topOfPage = false;
}

// Builds the row together with the table format it belongs to. Columns, headers and cells are
// three parallel lists, so whatever adds to one must add to the other two.
void frmPreviewPresenter::formatRow(clsMarken& marken, qint32 mdx, qint16, const QString& letter, bool textExport) {
    const qint16 current = m_ctx.formate.Current();
    clsFormatFields& fields = m_ctx.formate.Fields(current);
    TableFormat format;
    format.border = m_ctx.formate.Border(current);
    TableRow row;
    bool logoPlaced = false;
    const qreal width = m_usableWidth;
    for (qint16 c = 1; c <= fields.Anzahl(); ++c) {
        QString cell;
        bool logo = false;
        bool whole = true; // each of its lines a field the print keeps whole
        const qint16 lines = qMin<qint16>(fields.Lines(c), clsFormatFields::MaxLines);
        for (qint16 l = 1; l <= lines; ++l) {
            // The separator is added before the field is known to have a value, so an empty line
            // keeps its place: "A", "" and "B" give "A\r\rB".
            if (l > 1) cell += u'\r';
            const qint32 id = fields.Field(c, l);
            // The answer letter is allowed here although wholeField does not list it. One field of
            // running text, or a logo, makes the whole cell breakable.
            whole = whole && (id == 0 || wholeField(id) || id == hvx_FormatField_Antwort);
            if (id == hvx_FormatField_Lfd) {
                // m_lfd lives in the presenter, so the numbering runs on from mark to mark; from 0
                // the first row gets 1.
                cell += QString::number(++m_lfd);
            } else if (id == hvx_FormatField_Antwort) {
                cell += letter;
            } else if (id == hvx_FormatField_Logo) {
                logo = true;
            } else if (id == hvx_FormatField_Status) {
                const qint32 v = qint32(vb::Val(marken.GetField(mdx, hvx_FormatField_Status)));
                if (v != 0) cell += vantrel::modTexte::StatusText(v, m_sprache);
            } else {
                // A date field in the print language's form, as the record view and the
                // cover sheet write it; any other text as the record has it.
                QString value = marken.GetField(mdx, hvx_Format_Fields(id));
                if (clsFormatFields::IsDate(id)) value = FormatService::of(m_sprache).fromGermanDate(value);
                // The pair has to go first. "A\r\nB" becomes "A\rB" here; replacing the lone "\n"
                // first would give "A\r\rB", a blank line too many.
                value.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
                value.replace(u'\n', u'\r');
                cell += wholeField(id) ? unbreakable(value) : value;
            }
        }
        cell.replace(u'\t', u' ');
        cell.replace(u'\n', u' ');
        // Breite is a percentage of the usable width: 25 of 8000 gives a column of 2000.
        const TableColumn column{fields.Breite(c) * width / 100.0, alignOf(fields.Align(c))};
        const QString header = fields.Header(c, m_sprache);
        TableCell body{cell, {}, 0, whole && !cell.isEmpty()};
        // Several logo columns: the picture goes into the first of them.
        if (logo && !logoPlaced) {
            logoPlaced = true;
            body.picture = pictureOf(marken, mdx);
            if (textExport) body.pictureScale = qint16(qBound(0, fields.Breite(c) * 2, 32767));
        }
        // In print a logo column gets a narrow blank column on both sides, which makes three
        // columns, headers and cells of one: a format of four columns with one logo is laid out as
        // six.
        if (logo && !textExport) {
            format.columns << TableColumn{10, Align::Left} << column << TableColumn{10, Align::Left};
            format.header << QString() << header << QString();
            row.cells << TableCell{} << body << TableCell{};
        } else {
            format.columns << column;
            format.header << header;
            row.cells << body;
        }
    }
    m_doc->addTableRows(format, {row});
}

void frmPreviewPresenter::namedLayout(clsMarken& marken, qint32 mdx, const QString& letter) {
    PrintDocument& doc = *m_doc;
    PrintFont font = doc.font();
    if (!m_fontName.isEmpty()) font.family = m_fontName;
    if (m_fontSize > 0) font.pointSize = m_fontSize;
    font.bold = false;
    // Set before the widths are measured and the hit word is shortened, because textWidth goes by
    // the document's font.
    doc.setFont(font);
    const qreal allowance = 2 * PrintDocument::cellPaddingX() + 20;
    // Widths come from fixed samples and not from the mark's own values, so the columns of
    // successive marks line up.
    auto measured = [&](const QString& sample) { return qreal(qRound(doc.textWidth(sample) + allowance)); };
    const bool hits = marken.TrefferVorhanden();
    const bool grid = !m_compact;
    const qreal wAnswer = measured(QStringLiteral("O"));
    const qreal wReg = measured(QStringLiteral("DE 888888888888"));
    const qreal wHit = 1500;
    const qreal wClasses = 1500;
    const qreal wPub = measured(QStringLiteral("8888/888/88888"));
    // The mark text gets what is left: of 10000, with 400, 1800 and 1600 for the measured columns,
    // a grid with hits leaves 3200 and a compact list without hits 6200.
    qreal wMark = m_usableWidth - wAnswer - wReg - wPub - (hits ? wHit : 0) - (grid ? wClasses : 0);
    // The page leaves no room for the mark text: it still gets a narrow column.
    wMark = qMax<qreal>(wMark, 567);

    auto header = [&](int id) { return modSprache::GetText(5, id, m_sprache); };
    QString reg;
    if (grid && !hits) {
        reg = vb::Trim(marken.Bestand(mdx) + u' ' + marken.RegNr(mdx));
    } else {
        // The id is split after its first two characters: "DE123456" becomes "DE 123456".
        const QString id = marken.Id(mdx);
        reg = vb::Trim(id.left(2) + u' ' + id.mid(2));
    }
    TableFormat format;
    format.border = grid ? BorderAll : BorderNone;
    TableRow main;
    auto column = [&](qreal w, Align a, const QString& head, const QString& value, bool whole = false) {
        format.columns << TableColumn{w, a};
        format.header << head;
        main.cells << TableCell{value, {}, 0, whole && !value.isEmpty()};
    };
    column(wAnswer, Align::Centre, QStringLiteral(" "), letter, true);
    column(wReg, Align::Left, header(40), unbreakable(reg), true);
    if (hits) column(wHit, Align::Left, header(41), shortenHitWord(marken.Treffer(mdx), doc));
    // Taken before the mark column is added, so it is that column's index: 2 without a hit column,
    // 3 with one. The compact form uses it to set classes and owner under the mark text.
    const int markColumn = int(format.columns.size());
    column(wMark, Align::Left, header(42), marken.Marke(mdx));
    if (grid) column(wClasses, Align::Left, header(43), marken.Klassen(mdx));
    column(wPub, Align::Left, header(44), unbreakable(marken.Fundstelle(mdx)), true);

    QList<TableRow> rows{main};
    if (!grid) {
        auto under = [&](const QString& value) {
            TableRow r;
            for (int c = 0; c < markColumn; ++c) r.cells << TableCell{};
            r.cells << TableCell{value, {}, 0};
            return r;
        };
        rows << under(marken.Klassen(mdx));
        if (m_ownerRow) rows << under(marken.InhaberName(mdx));
    }
    doc.addTableRows(format, rows);
}

} // namespace hvx::print
