#pragma once
// Reads back what a test needs of an .xlsx workbook: the names of its sheets, the cells of
// one sheet (shared, inline and number cells) and, of the first, the cells that pictures
// are anchored to; and every stored part as bytes.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <zip.h>

namespace printtest {

struct XlsxSheet {
    bool ok = false;
    // The names of all sheets of the workbook, in tab order.
    QStringList sheetNames;
    // cells[row][col], both from 0; missing cells are blank.
    QList<QStringList> rows;
    // The top-left cell (x = column, y = row) of every picture.
    QList<QPoint> pictures;
    QStringList media;

    QString cell(int row, int col) const { return rows.value(row).value(col); }
};

inline QByteArray zipEntry(zip_t* z, const char* name) {
    zip_file_t* f = zip_fopen(z, name, 0);
    if (!f) return {};
    QByteArray out;
    char buf[8192];
    zip_int64_t n;
    while ((n = zip_fread(f, buf, sizeof buf)) > 0) out.append(buf, int(n));
    zip_fclose(f);
    return out;
}

// "BC12" -> column 54, row 11 (both from 0).
inline QPoint cellRef(const QString& ref) {
    int col = 0, i = 0;
    while (i < ref.size() && ref.at(i).isLetter()) col = col * 26 + (ref.at(i++).unicode() - 'A' + 1);
    return {col - 1, ref.mid(i).toInt() - 1};
}

// Every part of the workbook by its name in the package.
inline QMap<QString, QByteArray> xlsxParts(const QString& path) {
    QMap<QString, QByteArray> parts;
    int err = 0;
    zip_t* z = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &err);
    if (!z) return parts;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        const char* name = zip_get_name(z, zip_uint64_t(i), 0);
        parts.insert(QString::fromUtf8(name), zipEntry(z, name));
    }
    zip_close(z);
    return parts;
}

// Sheet `number` (from 1, in tab order) of the workbook at `path`; `ok` false when the file
// is no workbook. A sheet it does not have reads as empty.
inline XlsxSheet readXlsx(const QString& path, int number = 1) {
    XlsxSheet sheet;
    int err = 0;
    zip_t* z = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &err);
    if (!z) return sheet;
    {
        QXmlStreamReader x(zipEntry(z, "xl/workbook.xml"));
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"sheet")
                sheet.sheetNames << x.attributes().value(QStringLiteral("name")).toString();
        }
    }
    QStringList shared;
    {
        QXmlStreamReader x(zipEntry(z, "xl/sharedStrings.xml"));
        QString current;
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"si") {
                inSi = true;
                current.clear();
            } else if (x.isStartElement() && x.name() == u"t" && inSi) {
                current += x.readElementText();
            } else if (x.isEndElement() && x.name() == u"si") {
                shared << current;
                inSi = false;
            }
        }
    }
    {
        const QByteArray part = "xl/worksheets/sheet" + QByteArray::number(number) + ".xml";
        QXmlStreamReader x(zipEntry(z, part.constData()));
        QPoint at;
        QString type;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement()) continue;
            if (x.name() == u"c") {
                at = cellRef(x.attributes().value(QStringLiteral("r")).toString());
                type = x.attributes().value(QStringLiteral("t")).toString();
            } else if (x.name() == u"v" || x.name() == u"t") {
                QString value = x.readElementText();
                if (type == u"s") value = shared.value(value.toInt());
                while (sheet.rows.size() <= at.y()) sheet.rows.append(QStringList());
                QStringList& r = sheet.rows[at.y()];
                while (r.size() <= at.x()) r.append(QString());
                r[at.x()] = value;
            }
        }
    }
    if (number == 1) {
        QXmlStreamReader x(zipEntry(z, "xl/drawings/drawing1.xml"));
        bool inFrom = false;
        QPoint at;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"from") inFrom = true;
            else if (x.isEndElement() && x.name() == u"from") {
                inFrom = false;
                sheet.pictures << at;
            } else if (inFrom && x.isStartElement() && x.name() == u"col")
                at.setX(x.readElementText().toInt());
            else if (inFrom && x.isStartElement() && x.name() == u"row")
                at.setY(x.readElementText().toInt());
        }
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        const QString name = QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
        if (name.startsWith(u"xl/media/")) sheet.media << name;
    }
    zip_close(z);
    sheet.ok = true;
    return sheet;
}

} // namespace printtest
