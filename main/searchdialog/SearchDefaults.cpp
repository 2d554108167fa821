/*
 * Fills a query mask with its starting rows and writes them back to disk, handling query rows as
 * save strings of the form and/or|field|operator|value. LoadSuchmaske asks LoadRemembered first,
 * which takes the lists kept in memory or else parses a file through readLines and loadFile; the
 * presets and the register switches from the parameters apply only when both fail. SaveAsDefault
 * writes the numbered lines that loadFile parses, so the two must change together. The mask needs
 * its row count before loading, because setRow drops rows that do not fit.
 */
#include "main/searchdialog/SearchDefaults.h"

#include "common/ProgrammName.h"
#include "main/core/clsParam.h"
#include "platform/Ansi.h"
#include "platform/BoundedRead.h"
#include "result/model/clsResult.h"
#include "platform/SpecialFolders.h"
#include "searchform/MaskModel.h"
#include "searchform/RowModel.h"

#include <QDir>
#include <QFile>

namespace hvx {

QStringList* SearchMemory::liste(qint32 typ) {
    switch (typ) {
    case 1: return &colSucheI;
    case 2: return &colSucheS;
    case 3: return &colSucheP;
    default: return nullptr;
    }
}

SearchMemory& searchMemory() {
    static SearchMemory memory;
    return memory;
}

namespace SearchDefaults {
namespace {

// List order is row order: item 0 goes to row 1, which is why the first item has an empty and/or
// part. The 6, 4 and 11 items match the row counts in the form's table kTypen; an item beyond the
// mask's rows would be dropped by setRow.
const QStringList kPresetI{"|MAR|=|", "0|REG|IN|", "0|INH|=|", "0|STS|=|1", "0|CRY|IN|", "0|CLA|IN|"};
const QStringList kPresetS{"|MAR|~|", "0|STS|=|1", "0|CRY|IN|", "0|CLA|IN|"};
const QStringList kPresetP{"|MAR|=|",   "1|MAR|=|",   "0|INH|=|",  "0|VER|=|",  "0|ADA|=|", "0|EDA|=|",
                           "0|IMG|=|",  "0|WKL|=|",   "0|STS|=|1", "0|CRY|IN|", "0|CLA|IN|"};

QString letterOf(qint32 typ) { return typ == 2 ? "S" : typ == 3 ? "P" : "I"; }

// A default file holds a few dozen short lines.
constexpr qint64 kMaxDefaultFile = 1 << 20;

// The lines of a file in the system code page; `exists` false when it is missing, too
// large or unreadable.
QStringList readLines(const QString& path, bool* exists) {
    QByteArray bytes;
    *exists = readFileBounded(path, kMaxDefaultFile, &bytes) == BoundedRead::Ok;
    if (!*exists) return {};
    QString text = fromAnsi(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(u'\n');
    // A final line end leaves one empty piece after the split, so two lines give three pieces.
    // Only that last piece goes; blank lines further up stay.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

bool writeLines(const QString& path, const QStringList& lines) {
    QString text;
    for (const QString& line : lines) text += line + QLatin1String("\r\n");
    return writeFileAtomically(path, toAnsi(text));
}

void setRow(MaskModel& mask, qint32 row, const QString& saveString) {
    // Row 0 holds the registers and cannot be reached from here; the loaders set it directly with
    // SetSaveString.
    if (row < 1 || row > mask.Rows()) return;
    mask.SetSaveString(qint16(row), saveString);
}

void loadFile(MaskModel& mask, qint32 typ, const QStringList& lines) {
    QString bestand;
    qint32 lastRow = 0;
    qint32 nextSimilar = 1;
    for (QString line : lines) {
        const QString code = line.left(3);
        if (code == QLatin1String("002")) {
            bestand = line.mid(3);
            continue;
        }
        // This is a text comparison: row lines start at 011, so the codes 000, 001 and 003 drop
        // out here.
        if (!(code > QLatin1String("010"))) continue;
        if (typ == 2) {
            // Type 2 rows are numbered by arrival and not by their code, so a skipped row leaves
            // no gap: with 011, 012 (VOC) and 013, the last one lands in row 2. The field name
            // sits at offset 5, behind three digits, a one-character and/or and a bar.
            if (line.mid(5, 3) == QLatin1String("VOC")) continue;
            setRow(mask, nextSimilar++, line.mid(3));
            continue;
        }
        bool ok = false;
        const qint32 row = code.toInt(&ok) - 10;
        if (!ok) continue;
        if (typ == 3) line.replace(QLatin1String("|STS|<=|"), QLatin1String("|STS|=|"));
        setRow(mask, row, line.mid(3));
        lastRow = row;
    }
    if (typ == 3) {
        // A type 3 file whose last line is row 9 is replaced as a whole by the presets. Otherwise
        // the rows after the last one are blanked, so a file ending at row 7 leaves nothing of the
        // mask's former content in rows 8 to 11.
        if (lastRow == 9) {
            for (int i = 0; i < kPresetP.size(); ++i) setRow(mask, i + 1, kPresetP[i]);
        } else {
            for (qint32 row = lastRow + 1; row <= mask.Rows(); ++row) setRow(mask, row, QStringLiteral("0|||"));
        }
    }
    mask.SetSaveString(0, bestand);
}

} // namespace

QString ConfigFileName(const QString& name) {
    const QString appData = appDataFolder();
    if (appData.isEmpty()) return QDir(programFolder()).filePath(name);
    const QString folder = appData + QStringLiteral("/h.v.x. - lumitor/") + ProgrammName();
    QDir().mkpath(folder);
    return folder + u'/' + name;
}

QString DefaultINIFileName(const QString& letter) {
    return ConfigFileName(QStringLiteral("hvxSearchform-") + letter + QStringLiteral(".ini"));
}

const QStringList& Presets(qint32 typ) { return typ == 2 ? kPresetS : typ == 3 ? kPresetP : kPresetI; }

QString CatalogueString() {
    const clsBestaende& cat = clsResult::Bestaende();
    if (!cat.LoadedString().isEmpty()) return cat.LoadedString();
    QStringList lines;
    // Catalogue entries count from 1. The three texts go into a single arg call, so a percent sign
    // in one of them is not taken for a place marker.
    for (qint16 i = 1; i <= cat.Count(); ++i)
        lines << QStringLiteral("%1|%2|%3|%4").arg(cat.DBIndex(i)).arg(cat.ISO(i), cat.Deutsch(i), cat.Englisch(i));
    return lines.join(QStringLiteral("\r\n"));
}

bool LoadRemembered(MaskModel& mask, qint32 typ, const QString& file) {
    if (typ < 1 || typ > 3) return false;
    const QStringList* remembered = searchMemory().liste(typ);
    if (remembered && !remembered->isEmpty()) {
        // Item i belongs to row i, since item 0 is the register row.
        for (int i = 1; i < remembered->size(); ++i) setRow(mask, i, remembered->at(i));
        mask.SetSaveString(0, remembered->at(0));
        return true;
    }
    bool exists = false;
    const QStringList lines = readLines(file, &exists);
    if (!exists) return false;
    loadFile(mask, typ, lines);
    return true;
}

void LoadSuchmaske(MaskModel& mask, qint32 typ, const clsParam& param) {
    if (typ == 0) typ = 1;
    if (typ < 1 || typ > 3) return;
    mask.BeginUpdate();
    if (!LoadRemembered(mask, typ, DefaultINIFileName(letterOf(typ)))) {
        mask.setBestand(QStringLiteral("DE"), param.SucheDE());
        mask.setBestand(QStringLiteral("EU"), param.SucheEU());
        mask.setBestand(QStringLiteral("IR"), param.SucheIRmS() || param.SucheIRoS());
        mask.setBestand(QStringLiteral("ONLINE"), param.SucheUpdate());
        const QStringList& rows = Presets(typ);
        for (int i = 0; i < rows.size(); ++i) setRow(mask, i + 1, rows[i]);
    }
    mask.EndUpdate();
}

void ClearValues(MaskModel& mask) {
    for (qint16 i = 1; i <= mask.Rows(); ++i) {
        RowModel* row = mask.Eingabezeile(i);
        if (!row) continue;
        row->TextSet(QString());
        const QString s = mask.GetSaveString(i);
        // Cuts behind the last bar, so "0|INH|=|abc" becomes "0|INH|=|". A string without a bar
        // becomes empty, because lastIndexOf then gives -1.
        if (!s.contains(QLatin1String("|STS|"))) mask.SetSaveString(i, s.left(s.lastIndexOf(u'|') + 1));
    }
}

bool SaveAsDefault(const MaskModel& mask, qint32 tab) {
    bool ok = true;
    if (tab >= 1 && tab <= 3) {
        QStringList lines{QStringLiteral("000Vantrel"), QStringLiteral("001Search"),
                          QStringLiteral("002") + mask.GetSaveString(0), QStringLiteral("0031")};
        // Row 1 is written as 011 and row 11 as 021; loadFile takes the 10 off again.
        for (qint32 i = 1; i <= mask.Rows(); ++i)
            lines << QStringLiteral("%1").arg(i + 10, 3, 10, QLatin1Char('0')) + mask.GetSaveString(qint16(i));
        ok = writeLines(DefaultINIFileName(letterOf(tab)), lines);
    }
    QStringList type{QStringLiteral("000Vantrel"), QStringLiteral("001SearchTab")};
    if (tab >= 1 && tab <= 3) type << QStringLiteral("002") + letterOf(tab);
    // The write stands left of the && so that the type file is written even when the default file
    // failed; the result still reports either failure.
    return writeLines(DefaultINIFileName(QStringLiteral("T")), type) && ok;
}

qint16 ReadTypeFile(const QString& file) {
    bool exists = false;
    qint16 typ = 0;
    for (const QString& line : readLines(file.isEmpty() ? DefaultINIFileName(QStringLiteral("T")) : file, &exists)) {
        if (!line.startsWith(QLatin1String("002"))) continue;
        // A bare "002" yields a null character that matches no letter, so the type found on an
        // earlier line stays.
        const QChar c = line.size() > 3 ? line.at(3) : QChar();
        if (c == u'I') typ = 1;
        else if (c == u'S') typ = 2;
        else if (c == u'P') typ = 3;
    }
    return typ;
}

} // namespace SearchDefaults
} // namespace hvx
