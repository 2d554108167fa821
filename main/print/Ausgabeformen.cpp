/*
 * Supplies the choices for printing and export and turns a chosen text back into what the print
 * job needs. FillAusgabeform builds the list from the format file's entries, three fixed catalogue
 * texts and the user's own forms; Ausgabeformauswahl later resolves an entry by its text, not its
 * position, so both must be given the same language. Separate helpers map export formats to codes
 * and file endings, and count the answers below a node of the print tree.
 */
#include "main/print/Ausgabeformen.h"

#include "common/modSprache.h"
#include "main/core/clsParam.h"
#include "main/core/clsAusgabeform.h"
#include "main/formats/clsFormate.h"
#include "main/print/PrintJob.h"
#include "main/print/PrintPorts.h"
#include "platform/RuntimeError.h"
#include "platform/Vb.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"

#include <array>

namespace hvx::print {

namespace {

// The position in this table is the index that the functions below take and return.
// exportformatText treats index 3 as the spreadsheet, so the order can't change on its own.
constexpr std::array<Exportformat, 4> kFormate{{
    {ExportPDF, "Export.pdf", "pdf"},
    {ExportRTF, "Export.rtf", "rtf"},
    {ExportHTML, "Export.htm", "htm"},
    {ExportExcel, "Export.xlsx", "xlsx"},
}};

QString text4(int nr, const QString& sprache) {
    return modSprache::GetText(4, nr, sprache);
}

} // namespace

const Exportformat& exportformat(int index) {
    // Out-of-range indexes are clamped: -1 gives the PDF row and 7 the Excel row.
    return kFormate[size_t(qBound(0, index, 3))];
}

int exportformatIndex(qint16 code) {
    for (int i = 0; i < 4; ++i)
        if (kFormate[size_t(i)].code == code) return i;
    // An unknown code falls back to PDF.
    return 0;
}

QString exportformatText(int index, const QString& sprache) {
    // The spreadsheet is written as an .xlsx workbook; the other three are catalogue texts.
    if (index == 3)
        return sprache == u"DE" ? QStringLiteral("Microsoft Excel Datei (*.xlsx)")
                                : QStringLiteral("Microsoft Excel File (*.xlsx)");
    // Indexes 0 to 2 give the catalogue numbers 61 to 63.
    return modSprache::GetText(9, 61 + qBound(0, index, 2), sprache);
}

// Swaps one known ending for that of the format: "Liste.txt " with index 1 becomes "Liste.rtf". An
// ending not listed here is kept, so "Liste.doc" becomes "Liste.doc.rtf". The comparison ignores
// case, while the rest of the name keeps its own.
QString SetExtension(const QString& fileName, int index) {
    QString name = vb::RTrim(fileName);
    const QString upper = name.toUpper();
    if (upper.endsWith(u".HTML") || upper.endsWith(u".XLSX")) {
        name.chop(5);
    } else {
        for (const char* ending : {".PDF", ".RTF", ".TXT", ".DAT", ".XLS", ".HTM"})
            if (upper.endsWith(QLatin1String(ending))) {
                name.chop(4);
                break;
            }
    }
    return name + u'.' + QLatin1String(exportformat(index).suffix);
}

Ausgabeformliste FillAusgabeform(const clsFormate& formate, clsParam& param, qint32 recherchetyp,
                                 const QString& sprache) {
    Ausgabeformliste out;
    const QString gewaehlt = param.PrtAusgabeForm();
    // Kinds of format that serve a kind of search: firms, titles, slogans, domains.
    auto artFuer = [](qint32 typ) -> qint32 {
        switch (typ) {
        case hvx_recherche_Firmen:
            return 1;
        case hvx_recherche_Titel:
            return 3;
        case hvx_recherche_Slogans:
            return 4;
        case hvx_recherche_Domain:
            return 5;
        default:
            return -1;
        }
    };
    const qint32 passendeArt = artFuer(recherchetyp);
    int passenderEintrag = -1;
    if (formate.Anzahl() < 1) {
        out.entries << text4(43, sprache) << text4(44, sprache) << text4(45, sprache);
    } else {
        for (qint16 i = 1; i <= formate.Anzahl(); ++i) {
            const qint32 art = formate.Typ(i);
            const QString name = formate.Name(i, sprache);
            if (art == 0) {
                out.entries << name;
                // The stored choice is compared with the German and the English name, so it is
                // still found after the program language has changed.
                if (gewaehlt == formate.Name(i, QStringLiteral("DE")) || gewaehlt == formate.Name(i, QStringLiteral("EN")))
                    out.selected = int(out.entries.size()) - 1;
            } else if (art == 1 || art == 3 || art == 4 || art == 5) {
                // A special kind is listed only for its own search. For other searches passendeArt
                // is -1, which matches none of them.
                if (art != passendeArt) continue;
                out.entries << name;
                // Remembered separately because the loop over the fixed texts may still move
                // out.selected to the stored choice. With several matching formats, the last one
                // counts.
                out.selected = passenderEintrag = int(out.entries.size()) - 1;
            } else {
                out.entries << name;
            }
        }
    }
    for (int nr : {46, 47, 48}) {
        out.entries << text4(nr, sprache);
        if (gewaehlt == text4(nr, QStringLiteral("DE")) || gewaehlt == text4(nr, QStringLiteral("EN")))
            out.selected = int(out.entries.size()) - 1;
    }
    for (qint32 i = 1; i <= param.AnzahlAusgabeFormate(); ++i) {
        const clsAusgabeform* form = param.AusgabeFormat(i);
        // A missing form still gets a blank entry, so the entries stay in step with the store's
        // numbering.
        out.entries << (form ? form->FormatName() : QString());
    }
    // For a special search, its own format wins over the stored choice. In other cases the user's
    // forms are tried last, and only if nothing was found before; of two with the same name,
    // lastIndexOf takes the later.
    if (passendeArt > 0) {
        if (passenderEintrag >= 0) out.selected = passenderEintrag;
    } else if (out.selected < 0) {
        out.selected = int(out.entries.lastIndexOf(gewaehlt));
    }
    return out;
}

Ausgabeform Ausgabeformauswahl(const clsFormate& formate, clsParam& param, const QString& text,
                               const QString& sprache) {
    Ausgabeform out;
    // The format file goes first: a name found there sets only the format number, even if a fixed
    // text or a user's form has the same name.
    for (qint16 i = 1; i <= formate.Anzahl(); ++i)
        if (formate.Name(i, sprache) == text) {
            out.format = i;
            return out;
        }
    const QStringList liste = {QStringLiteral("GrundInfo"), QStringLiteral("Markentext"), QStringLiteral("Klassen")};
    if (text == text4(43, sprache)) {
        out.sFormat = QStringLiteral("Liste3.0");
        out.sections = liste;
    } else if (text == text4(44, sprache)) {
        out.sFormat = QStringLiteral("Liste2.0");
        out.sections = liste;
    } else if (text == text4(45, sprache)) {
        out.sFormat = QStringLiteral("ListeInhaber");
        out.sections = liste + QStringList{QStringLiteral("Inhaber")};
    } else if (text == u"Listenformat") {
        out.sFormat = QStringLiteral("Liste3.0");
        out.sections = liste;
    } else if (text == u"Kurzformat" || text == text4(46, sprache)) {
        out.sections = QStringList{"Grundinfo", "Markentext", "Inhaber", "Klassen", "Länder", "Verfahrensstand", "Logo"};
    } else if (text == u"Mittelformat" || text == text4(47, sprache)) {
        out.sections = QStringList{"Grundinfo", "Markentext", "Inhaber",          "Vertreter",
                                   "Waren",     "Länder",     "Sprachen",         "Klassen",
                                   "Veröffentlichung", "Verfahrensstand", "Logo"};
    } else if (text == u"Langformat" || text == text4(48, sprache)) {
        out.sections = QStringList{"*", "Logo"};
    } else {
        const qint32 nr = param.GetFormatNr(text);
        const clsAusgabeform* form = nr > 0 ? param.AusgabeFormat(nr) : nullptr;
        if (form) {
            // The sections come out in the order of this list, whatever the order in which the
            // user ticked them.
            for (const char* name : {"GrundInfo", "Auswahl", "Markentext", "Inhaber", "Vertreter", "GeschBetr", "Waren",
                                     "Prioritäten", "Klassen", "Bildklassifikation", "Historien", "Farben", "Länder",
                                     "Schalter", "Veröffentlichung", "Verfahrensstand", "Sprachen", "Logo"}) {
                const QString section = QString::fromUtf8(name);
                if (form->IsFeld(section)) out.sections << section;
            }
        }
    }
    return out;
}

bool istListenformat(const clsFormate& formate, const QString& text, const QString& sprache) {
    // Goes on past a format of the same name that isn't a list, so one list format among several
    // namesakes is enough.
    for (qint16 i = 1; i <= formate.Anzahl(); ++i)
        if (formate.Name(i, sprache) == text && formate.Liste(i)) return true;
    return false;
}

Antwortzahlen zaehleAntworten(const PrintTree& tree, clsResult& result, const QString& nodeKey) {
    Antwortzahlen n;
    const int level = tree.level(nodeKey);
    if (level != 1 && level != 2) return n;
    // A level 1 node is counted through its children, a level 2 node is itself the one group.
    // Other levels have returned zeros above.
    const QStringList groups = level == 1 ? tree.childKeys(nodeKey) : QStringList{nodeKey};
    for (const QString& group : groups) {
        for (const QString& key : tree.childKeys(group)) {
            const qsizetype b = key.indexOf(u'B');
            const qsizetype m = key.indexOf(u'M');
            // Keys have the shape L2B3M15. A missing M gives -1, which m < b catches as well, so
            // the cuts below work on a complete key.
            if (!key.startsWith(u'L') || b < 0 || m < b) continue;
            // For L2B3M15, b is 2 and m is 4, which gives ldx 2, bdx 3 and mdx 15.
            const qint16 ldx = qint16(vb::Val(key.mid(1, b - 1)));
            const qint16 bdx = qint16(vb::Val(key.mid(b + 1, m - b - 1)));
            const qint32 mdx = qint32(vb::Val(key.mid(m + 1)));
            qint32 antwort = -1;
            try {
                // If the lookup raises a RuntimeError, antwort keeps its -1 and counting goes on
                // with the next key, so one bad entry doesn't stop the whole count.
                antwort = result.Bestand(ldx)->Marken(bdx)->Antwort(mdx);
            } catch (const RuntimeError&) {
            }
            switch (antwort) {
            case hvx_antwort_Ja:
                ++n.ja;
                break;
            case hvx_antwort_Nein:
                ++n.nein;
                break;
            case hvx_antwort_Hinweis:
                ++n.unsicher;
                break;
            case hvx_antwort_Unbeantwortet:
                ++n.ohne;
                break;
            default:
                break;
            }
        }
    }
    return n;
}

} // namespace hvx::print
