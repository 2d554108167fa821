// The batch import: a text file of sections ("[PROJECT]" with NAME, PATH and FILENAME,
// then one "[SEARCH]" per job with NAME, BESTAND, LIVEUPDATE and up to nine criteria
// "field operator value") turned into a project, checked field by field and saved.
//
// The first faulty line ends the import with a box that names the line; the project is
// then empty and nothing is written, so an earlier project file stays as it was. A job's
// rows are those the job editor writes for the same criteria when the caller lends the
// editor's mask; a criterion that mask cannot hold as written is such a faulty line, as
// the run would otherwise search for something else. A FILENAME without a folder is
// written beside PATH; a relative one that climbs out of PATH ("..") is refused.

#include "main/core/clsBatch.h"

#include "common/Apostrophes.h"
#include "common/Blanks.h"
#include "common/ProgrammName.h"
#include "common/clsKlassen.h"
#include "common/modSprache.h"
#include "platform/Ansi.h"
#include "platform/BoundedRead.h"
#include "platform/ErrorPrompt.h"
#include "platform/FormatService.h"
#include "platform/Vb.h"
#include "searchform/SuchstringBuilder.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace hvx {

namespace {

constexpr qint64 kMaxImportSize = qint64(16) * 1024 * 1024;
constexpr int kMaxKriterien = 9;
const QChar kZeile(250); // starts a row of the search form's save string

const QString kZiffern = QStringLiteral("0123456789");
const QString kBuchstaben = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString kUmlaute = QStringLiteral("ÄÖÜß");

// Only blanks are trimmed: the lines come with every other blank as a blank (blanks::asTyped),
// and a folder or file name keeps whatever else it has at its ends.
QString trimSpaces(const QString& s) {
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == u' ') ++a;
    while (b > a && s[b - 1] == u' ') --b;
    return s.mid(a, b - a);
}

bool badName(const QString& value) {
    for (const QChar c : {u'.', u'\\', u'?', u'*', u'/'})
        if (value.contains(c)) return true;
    return false;
}

// The error of a criterion's field, operator and value by the field's own rule, 0 when it
// passes; the value may be rewritten (dates in the short form, class lists normalised).
int checkFeld(const QString& feld, const QString& op, QString& wert, const QString& sprache) {
    const auto ops = [&](std::initializer_list<const char*> list) {
        for (const char* o : list)
            if (op == QLatin1String(o)) return true;
        return false;
    };
    const auto only = [&](const QString& allowed) { return clsBatch::CheckInhalt(wert, allowed); };
    const bool wildcard = wert.contains(u'*') || wert.contains(u'?');
    const QString wort = kZiffern + kBuchstaben + kUmlaute;

    if (feld == QLatin1String("MAR")) {
        if (!ops({"==", "=", "~"})) return 104;
        if (op == QLatin1String("=")) return only(wort + QStringLiteral(" -*?")) ? 0 : 112;
        if (op == QLatin1String("~")) return only(wort + QStringLiteral(" -")) ? 0 : 112;
        return 0;
    }
    if (feld == QLatin1String("VOC")) return !ops({"="}) ? 104 : only(kBuchstaben + kUmlaute) ? 0 : 112;
    if (feld == QLatin1String("REG")) return ops({"IN"}) ? 0 : 104;
    if (feld == QLatin1String("CRY")) return !ops({"IN"}) ? 104 : only(kBuchstaben + QStringLiteral(", ")) ? 0 : 112;
    if (feld == QLatin1String("CLA")) {
        if (!ops({"IN"})) return 104;
        if (!only(kZiffern + QStringLiteral(",- "))) return 111;
        clsKlassen klassen;
        klassen.setKlassentext(wert);
        wert = klassen.Klassentext();
        return wert.isEmpty() ? 111 : 0;
    }
    if (feld == QLatin1String("WKL") || feld == QLatin1String("IMG"))
        return !ops({"="}) ? 104 : only(kZiffern + QStringLiteral(".")) ? 0 : 112;
    if (feld == QLatin1String("AKT")) return !ops({"="}) ? 104 : wildcard ? 108 : 0;
    if (feld == QLatin1String("VER") || feld == QLatin1String("INH")) return ops({"=", "=="}) ? 0 : 104;
    if (feld == QLatin1String("INS") || feld == QLatin1String("INP") || feld == QLatin1String("INO"))
        return ops({"=="}) ? 0 : 104;
    if (feld == QLatin1String("FAR")) return ops({"="}) ? 0 : 104;
    const bool vergleich = ops({"=", "<", "<=", ">", ">=", "<>"});
    if (feld == QLatin1String("ADA") || feld == QLatin1String("VDA") || feld == QLatin1String("EDA") ||
        feld == QLatin1String("STA")) {
        if (!vergleich) return 104;
        // Read in one form per program language only: "5/3/2024" is 3 May in one form and
        // 5 March in the other, so a second guess would silently search the wrong day.
        // English import files keep the month-first form they were always written in, so
        // that a file that searched a day once searches the same day now. Written as the
        // search language writes dates.
        const QDate datum = FormatService::of(sprache).region() == Region::English
                                ? FormatService::parseMonthFirstDate(wert)
                                : FormatService::german().parseDate(wert);
        if (!datum.isValid()) return 106;
        wert = FormatService::german().formatDate(datum);
        return 0;
    }
    if (feld == QLatin1String("STS")) {
        if (!vergleich) return 104;
        bool ok = false;
        const double zahl = QString(wert).replace(u',', u'.').toDouble(&ok);
        if (!ok) return 107;
        return zahl > 0 && zahl <= 100 ? 0 : 112;
    }
    if (feld == QLatin1String("TYP")) {
        if (!ops({"=", "<>"})) return 104;
        if (wildcard) return 108;
        return only(kBuchstaben + kZiffern) ? 0 : 112;
    }
    return 109;
}

// checkFeld, and then a value the search's cleaning empties ("!!", "&", "-") is refused: it
// would give no term, and the job would search its other criteria alone.
int checkKriterium(const QString& feld, const QString& op, QString& wert, const QString& sprache) {
    if (const int nr = checkFeld(feld, op, wert, sprache)) return nr;
    if (!vb::Trim(wert).isEmpty() && !SuchstringBuilder::GivesTerm(feld, op, wert)) return 115;
    return 0;
}

// One search section as it is read.
struct Suche {
    QString bestand, name, ausdruck, zeilen;
    bool liveUpdate = false;
    int kriterien = 0;
    // The accepted criteria with their line numbers and lines, for the editor's mask.
    QList<BatchKriterium> liste;
    QList<qsizetype> zeilenNr;
    QStringList zeilenText;
    // The mask save string and expression of the criteria: the editor's when it was
    // asked, else ours.
    QString maske, suchstring;

    QString jobLine() const {
        return QStringList{bestand,
                           suchstring,
                           name,
                           maske,
                           QStringLiteral("1"),
                           liveUpdate ? QStringLiteral("1") : QStringLiteral("0"),
                           QStringLiteral("0"),
                           QStringLiteral("0"),
                           QString(),
                           QStringLiteral("0")}
            .join(u'\t');
    }
};

// A FILENAME without a folder is meant beside the project's PATH, not in whatever folder
// the program was started from. A relative name may name a subfolder but never leave PATH.
bool leavesFolder(const QString& relative) {
    for (const QString& part : QString(relative).replace(u'\\', u'/').split(u'/'))
        if (part == QLatin1String("..")) return true;
    return false;
}

} // namespace

bool clsBatch::Import(const QString& path, const QString& sprache, ErrorPrompt& prompt, BatchJobMask* mask) {
    const auto text = [&](int nr) { return modSprache::GetText(24, nr, sprache); };
    QByteArray bytes;
    if (readFileBounded(path, kMaxImportSize, &bytes) != BoundedRead::Ok) {
        prompt.ask(text(122), text(122) + QStringLiteral(": ") + path, PromptButtons::OK, PromptIcon::Critical);
        return false;
    }
    Init();

    QStringList zeilen = fromAnsi(bytes).split(u'\n');
    if (zeilen.size() > 1 && zeilen.last().isEmpty()) zeilen.removeLast();
    enum class Abschnitt { Keiner, Projekt, Suche } abschnitt = Abschnitt::Keiner;
    QString name, pfad, datei, projekttext;
    bool kopfGeschrieben = false;
    Suche suche;
    int fehler = 0;
    qsizetype zeilenNr = 0, fehlerNr = 0;
    QString fehlerZeile, fehlerText102;

    for (QString roh : zeilen) {
        ++zeilenNr;
        if (roh.endsWith(u'\r')) roh.chop(1);
        // Values pasted from our exports or a spreadsheet bring no-break spaces and tabs;
        // they are blanks here as in the job editor, so the job searches what it shows.
        const QString zeile = trimSpaces(blanks::asTyped(roh));
        const auto fail = [&](int nr) {
            fehler = nr;
            fehlerNr = zeilenNr;
            fehlerZeile = zeile;
        };
        if (zeile.isEmpty()) continue;
        if (zeile.startsWith(u'[') && zeile.endsWith(u']') && zeile.size() >= 2) {
            const QString abschnittName = UCase(trimSpaces(zeile.mid(1, zeile.size() - 2)));
            if (abschnittName == QLatin1String("PROJECT")) {
                abschnitt = Abschnitt::Projekt;
            } else if (abschnittName == QLatin1String("SEARCH")) {
                abschnitt = Abschnitt::Suche;
                if (name.isEmpty() || pfad.isEmpty() || datei.isEmpty()) fail(101);
                if (!kopfGeschrieben) {
                    if (!datei.isEmpty() && !pfad.isEmpty() && !QDir::isAbsolutePath(datei))
                        datei = QDir::cleanPath(pfad + u'/' + datei);
                    projekttext = QStringList{name, pfad, datei}.join(u'\t');
                    kopfGeschrieben = true;
                }
                if (suche.kriterien > 0) projekttext += QStringLiteral("\r\n") + suche.jobLine();
                suche = Suche{};
            } else {
                fehlerText102 = text(102).replace(QLatin1String("%s"), abschnittName);
                fail(102);
            }
            if (fehler) break;
            continue;
        }
        if (zeile.startsWith(u'\'') || zeile.startsWith(u';')) continue;
        if (abschnitt == Abschnitt::Keiner) continue;

        const bool paar = zeile.count(u'=') == 1;
        const QString schluessel = paar ? UCase(trimSpaces(zeile.section(u'=', 0, 0))) : QString();
        const QString wert = paar ? trimSpaces(zeile.section(u'=', 1)) : QString();
        // A folder or file is named exactly as the file system has it, rare blanks included.
        const QString pfadWert = paar ? trimSpaces(roh.section(u'=', 1)) : QString();
        if (abschnitt == Abschnitt::Projekt) {
            if (!paar) continue;
            if (schluessel == QLatin1String("NAME")) {
                if (badName(wert)) fail(114);
                else name = wert;
            } else if (schluessel == QLatin1String("PATH")) {
                if (!QFileInfo(pfadWert).isDir()) fail(103);
                else pfad = pfadWert;
            } else if (schluessel == QLatin1String("FILENAME")) {
                if (!QDir::isAbsolutePath(pfadWert) && leavesFolder(pfadWert)) {
                    fail(114);
                } else {
                    datei = pfadWert;
                    if (!datei.isEmpty() &&
                        datei.right(4).compare(QLatin1String(".vtp"), Qt::CaseInsensitive) != 0)
                        datei += QStringLiteral(".vtp");
                }
            }
            if (fehler) break;
            continue;
        }

        if (schluessel == QLatin1String("NAME")) {
            if (badName(wert)) fail(114);
            else suche.name = wert;
        } else if (schluessel == QLatin1String("BESTAND")) {
            suche.bestand = UCase(wert).remove(u' ');
        } else if (schluessel == QLatin1String("LIVEUPDATE")) {
            if (wert != QLatin1String("0") && wert != QLatin1String("1")) fail(113);
            else suche.liveUpdate = wert == QLatin1String("1");
        } else {
            // A criterion: field code, operator, value.
            const QString feld = UCase(zeile.left(3));
            const QString rest = trimSpaces(zeile.mid(3));
            const QString zwei = UCase(rest.left(2));
            QString op, kriterium;
            if (zwei == QLatin1String("==") || zwei == QLatin1String("IN") || zwei == QLatin1String("<=") ||
                zwei == QLatin1String(">=") || zwei == QLatin1String("<>")) {
                op = zwei;
                kriterium = rest.mid(2);
            } else if (!rest.isEmpty() && QStringLiteral("=<>~").contains(rest[0])) {
                op = rest.left(1);
                kriterium = rest.mid(1);
            } else {
                fail(104);
                break;
            }
            kriterium = trimSpaces(kriterium);
            const auto enclosedIn = [&kriterium](QChar q) {
                return kriterium.size() >= 2 && kriterium.startsWith(q) && kriterium.endsWith(q);
            };
            const bool singleQuoted = enclosedIn(u'\'');
            if (singleQuoted || enclosedIn(u'"')) kriterium = kriterium.mid(1, kriterium.size() - 2);
            if (op == QLatin1String("==")) {
                // A whole text keeps its apostrophes (a typographic one as the plain one);
                // inside apostrophes it may come twice, as the expression writes it ('L''Arbre').
                kriterium = apostrophes::asTyped(kriterium);
                if (singleQuoted) kriterium.replace(QStringLiteral("''"), QStringLiteral("'"));
            } else {
                kriterium.remove(u'\'');
            }
            // The row separator inside a value would split the row; the search folds it to U.
            kriterium.replace(QChar(0xFA), u'u');
            ++suche.kriterien;
            if ((kriterium.contains(u'*') || kriterium.contains(u'?')) && op != QLatin1String("=") &&
                op != QLatin1String("=="))
                fail(105);
            else if (suche.kriterien > kMaxKriterien)
                fail(110);
            // "|" would shift the row's fields.
            else if (kriterium.contains(u'|'))
                fail(112);
            else if (const int nr = checkKriterium(feld, op, kriterium, sprache))
                fail(nr);
            if (!fehler) {
                suche.liste.append({feld, op, kriterium});
                suche.zeilenNr.append(zeilenNr);
                suche.zeilenText.append(zeile);
                // One row per criterion, each led by the row separator and nothing else: a
                // "|" before it would end the previous row's value.
                suche.zeilen += kZeile + QStringLiteral("0|") + feld + u'|' + op + u'|' + kriterium;
                if (!suche.ausdruck.isEmpty()) suche.ausdruck += QStringLiteral(" AND ");
                suche.ausdruck += feld + u' ' + op + u' ' + apostrophes::quoted(kriterium);
                suche.maske = QStringLiteral("Professional") + suche.zeilen;
                suche.suchstring = suche.ausdruck;
                if (mask) {
                    const BatchJobMask::Job job = mask->compose(suche.liste);
                    if (job.refused > 0 && job.refused <= suche.liste.size()) {
                        fehler = job.error ? job.error : 112;
                        fehlerNr = suche.zeilenNr.at(job.refused - 1);
                        fehlerZeile = suche.zeilenText.at(job.refused - 1);
                    } else {
                        suche.maske = job.savestring;
                        suche.suchstring = job.suchstring;
                    }
                }
            }
        }
        if (fehler) break;
    }

    if (fehler) {
        const QString meldung = fehler == 102 ? fehlerText102 : text(fehler);
        prompt.ask(text(122),
                   text(121).replace(QLatin1String("%s"), QString::number(fehlerNr)) +
                       QStringLiteral("\r\n\r\n") + fehlerZeile + QStringLiteral("\r\n\r\n") + meldung,
                   PromptButtons::OK, PromptIcon::Critical);
        Init();
        return false;
    }
    if (suche.kriterien > 0) projekttext += QStringLiteral("\r\n") + suche.jobLine();
    if (projekttext.isEmpty()) return true; // no search section: nothing to write
    setSavestring(projekttext);
    if (QFileInfo::exists(m_fileName) &&
        prompt.ask(ProgrammName(), text(51), PromptButtons::YesNo, PromptIcon::Question) != PromptAnswer::Yes) {
        Init();
        return false;
    }
    QString error;
    if (!Save(&error, sprache)) {
        prompt.ask(text(122), error, PromptButtons::OK, PromptIcon::Critical);
        return false;
    }
    return true;
}

} // namespace hvx
