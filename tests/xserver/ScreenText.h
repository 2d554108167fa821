#pragma once
// The words on a picture of the screen as a person reads them, by tesseract (package
// tesseract-ocr, German from tesseract-ocr-deu): a window counts as showing a text only
// when its pixels say it, whatever the program believes it drew.

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

namespace xtest {

struct ScreenWord {
    QString text;
    QRect box; // in the picture's pixels
};

struct ScreenText {
    QList<ScreenWord> words; // in reading order
    QString error;           // why nothing could be read; empty when the reader ran

    // The words, one space between each two.
    QString text() const;
    // The first word that reads `word`, punctuation around it aside; nullptr when none does.
    const ScreenWord* find(const QString& word) const;
    // Every word that reads `word`, in reading order: one that stands in several places.
    QList<const ScreenWord*> findAll(const QString& word) const;
};

// Reads `picture` in `language` ("deu", "eng"). Interface text at 96 DPI is small for the
// reader, so the picture is read three times enlarged; the boxes are the picture's own.
ScreenText readScreenText(const QImage& picture, const QString& language);

} // namespace xtest
