#include "main/searchdialog/SearchDefaults.h"

#include "common/ProgrammName.h"
#include "main/core/clsParam.h"
#include "platform/Ansi.h"
#include "platform/SpecialFolders.h"
#include "searchform/MaskModel.h"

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

const QStringList kPresetI{"|MAR|=|", "0|REG|IN|", "0|INH|=|", "0|STS|=|1", "0|CRY|IN|", "0|CLA|IN|"};
const QStringList kPresetS{"|MAR|~|", "0|STS|=|1", "0|CRY|IN|", "0|CLA|IN|"};
const QStringList kPresetP{"|MAR|=|",   "1|MAR|=|",   "0|INH|=|",  "0|VER|=|",  "0|ADA|=|", "0|EDA|=|",
                           "0|IMG|=|",  "0|WKL|=|",   "0|STS|=|1", "0|CRY|IN|", "0|CLA|IN|"};

const QStringList& presets(qint32 typ) {
    return typ == 2 ? kPresetS : typ == 3 ? kPresetP : kPresetI;
}

QString letterOf(qint32 typ) { return typ == 2 ? "S" : typ == 3 ? "P" : "I"; }

// The lines of a file in the system code page; empty when it is missing or unreadable.
QStringList readLines(const QString& path, bool* exists) {
    QFile f(path);
    *exists = f.exists();
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString text = fromAnsi(f.read(1 << 20));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

bool writeLines(const QString& path, const QStringList& lines) {
    QString text;
    for (const QString& line : lines) text += line + QLatin1String("\r\n");
    return writeFileAtomically(path, toAnsi(text));
}

void setRow(MaskModel& mask, qint32 row, const QString& saveString) {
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
        if (!(code > QLatin1String("010"))) continue;
        if (typ == 2) {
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
        if (lastRow == 9) {
            for (int i = 0; i < kPresetP.size(); ++i) setRow(mask, i + 1, kPresetP[i]);
        } else {
            for (qint32 row = lastRow + 1; row <= mask.Rows(); ++row) setRow(mask, row, QStringLiteral("0|||"));
        }
    }
    mask.SetSaveString(0, bestand);
}

} // namespace

QString DefaultINIFileName(const QString& letter) {
    const QString name = QStringLiteral("hvxSearchform-") + letter + QStringLiteral(".ini");
    const QString appData = appDataFolder();
    if (appData.isEmpty()) return QDir(programFolder()).filePath(name);
    const QString folder = appData + QStringLiteral("/h.v.x. - lumitor/") + ProgrammName();
    QDir().mkpath(folder);
    return folder + u'/' + name;
}

void LoadSuchmaske(MaskModel& mask, qint32 typ, const clsParam& param) {
    if (typ == 0) typ = 1;
    if (typ < 1 || typ > 3) return;
    mask.BeginUpdate();
    const QStringList* remembered = searchMemory().liste(typ);
    bool exists = false;
    QStringList lines;
    if (remembered && !remembered->isEmpty()) {
        for (int i = 1; i < remembered->size(); ++i) setRow(mask, i, remembered->at(i));
        mask.SetSaveString(0, remembered->at(0));
    } else if (lines = readLines(DefaultINIFileName(letterOf(typ)), &exists); exists) {
        loadFile(mask, typ, lines);
    } else {
        mask.setBestand(QStringLiteral("DE"), param.SucheDE());
        mask.setBestand(QStringLiteral("EU"), param.SucheEU());
        mask.setBestand(QStringLiteral("IR"), param.SucheIRmS() || param.SucheIRoS());
        mask.setBestand(QStringLiteral("ONLINE"), param.SucheUpdate());
        const QStringList& rows = presets(typ);
        for (int i = 0; i < rows.size(); ++i) setRow(mask, i + 1, rows[i]);
    }
    mask.EndUpdate();
}

bool SaveAsDefault(const MaskModel& mask, qint32 tab) {
    bool ok = true;
    if (tab >= 1 && tab <= 3) {
        QStringList lines{QStringLiteral("000Vantrel"), QStringLiteral("001Search"),
                          QStringLiteral("002") + mask.GetSaveString(0), QStringLiteral("0031")};
        for (qint32 i = 1; i <= mask.Rows(); ++i)
            lines << QStringLiteral("%1").arg(i + 10, 3, 10, QLatin1Char('0')) + mask.GetSaveString(qint16(i));
        ok = writeLines(DefaultINIFileName(letterOf(tab)), lines);
    }
    QStringList type{QStringLiteral("000Vantrel"), QStringLiteral("001SearchTab")};
    if (tab >= 1 && tab <= 3) type << QStringLiteral("002") + letterOf(tab);
    return writeLines(DefaultINIFileName(QStringLiteral("T")), type) && ok;
}

qint16 ReadTypeFile() {
    bool exists = false;
    for (const QString& line : readLines(DefaultINIFileName(QStringLiteral("T")), &exists)) {
        if (!line.startsWith(QLatin1String("002"))) continue;
        const QChar c = line.size() > 3 ? line.at(3) : QChar();
        if (c == u'I') return 1;
        if (c == u'S') return 2;
        if (c == u'P') return 3;
    }
    return 0;
}

} // namespace SearchDefaults
} // namespace hvx
