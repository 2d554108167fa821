#pragma once
// Dates and numbers in the German or English regional forms. The original switched the
// user's regional settings around searches and file work; here the form is always named
// explicitly and the process locale is never touched, so files written on one machine
// read the same on any other.

#include <QDate>
#include <QDateTime>
#include <QString>

namespace hvx {

enum class Region { German, English };

class FormatService {
public:
    explicit FormatService(Region region) : m_region(region) {}
    static const FormatService& german();
    static const FormatService& english();
    // The form of a program language: "EN" English, any other German.
    static const FormatService& of(const QString& sprache);

    Region region() const { return m_region; }

    // Short date: "15.03.2005" (German), "15/03/2005" (English). The English form puts the
    // day first, as the data edition's English texts do, so that a date reads the same in
    // every window, list and document of the program.
    QString formatDate(const QDate& date) const;
    // Reads the short date of this region (the form formatDate writes); also accepts one-digit
    // day and month and a two-digit year (30–99 → 19xx, 00–29 → 20xx, as the run time's
    // window). Invalid on failure.
    QDate parseDate(const QString& text) const;
    // Reads an English date with the month first ("03/15/2005"), with the same tolerances as
    // parseDate: the form of texts written under English regional settings before the program
    // wrote every English date day first (import files, older record texts). Invalid on failure.
    static QDate parseMonthFirstDate(const QString& text);
    // `text` with every German date in it with a four-digit year ("7.10.2007") written in
    // this region's form; a date that does not exist stays as it stands.
    QString fromGermanDates(const QString& text) const;
    // A value that is one German date and nothing else ("5.11.2026", blanks around it
    // allowed) in the English short date form; any other value, a text that merely holds a
    // date among other words included, and every value in the German region come back
    // unchanged.
    QString fromGermanDate(const QString& value) const;
    // Long time on the 24-hour clock, the same in both regions: "09:30:15", "13:59:27".
    QString formatTime(const QTime& time) const;
    // Short date, a blank and long time; with `dropMidnight` the date alone at 00:00:00.
    QString formatDateTime(const QDateTime& when, bool dropMidnight = false) const;

    QChar decimalSeparator() const { return m_region == Region::German ? u',' : u'.'; }
    QChar groupSeparator() const { return m_region == Region::German ? u'.' : u','; }

    // A number with `decimals` places (rounded half away from zero, as Format does) and
    // optional digit grouping: 1234.5 → "1.234,50" (German, 2, grouped).
    QString formatNumber(double value, int decimals, bool grouping = false) const;
    // Reads a number in this region's form; group separators are ignored. `ok` false on failure.
    double parseNumber(const QString& text, bool* ok = nullptr) const;

    // The general number form of Basic's Str/CStr in this region: no trailing zeros,
    // up to 15 significant digits ("1,5" German, "1.5" English).
    QString formatGeneral(double value) const;

private:
    Region m_region;
};

} // namespace hvx
