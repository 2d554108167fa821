#pragma once
// A hit list of one mark built from record parts, rendered and read back.

#include "result/model/clsMarken.h"
#include "result/render/RtfReader.h"
#include "tools/recordbuilder/RecordBuilder.h"

#include <QBuffer>
#include <QImage>
#include <QTextDocument>

// Compares texts with readable failure messages.
#define EXPECT_TEXT(actual, expected) EXPECT_EQ(QString(actual).toStdString(), QString(expected).toStdString())

namespace markfixture {

using hvx::recordbuilder::FixedPart;
using hvx::recordbuilder::VariablePart;

// The visible text of a document, paragraphs joined by "\n".
inline QString visible(const QString& rtf) {
    QTextDocument doc;
    hvx::RtfReader::read(rtf, doc);
    return doc.toPlainText();
}

inline QByteArray pngLogo() {
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

struct Mark {
    hvx::clsMarken list;
    FixedPart fix;
    VariablePart var;

    Mark() {
        list.setId(1, QStringLiteral("DE30012345"));
        list.setBestand(1, QStringLiteral("DE"));
    }
    // Stores the parts built so far (the variable part compressed, as results hold it).
    void store() {
        list.setStringFix(1, fix.bytes());
        list.setStringVar(1, var.compressed());
    }
    QString render(const QStringList& felder = {}, QString sprache = QStringLiteral("DE"), qint16 size = 8,
                   bool translated = false) {
        store();
        return list.BuildRTF(1, sprache, felder, QStringLiteral("Arial"), size, translated);
    }
    // The visible text without the blank the writer puts between a text and the line
    // break appended after it (readers show it at the end of the line).
    QString text(const QStringList& felder = {}, const QString& sprache = QStringLiteral("DE"),
                 bool translated = false) {
        return visible(render(felder, sprache, 8, translated)).replace(QStringLiteral(" \n"), QStringLiteral("\n"));
    }
};

} // namespace markfixture
