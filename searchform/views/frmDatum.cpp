/*
 * Shows a calendar and writes the chosen day into the target box. The constructor places the
 * calendar and buttons and sets German texts; a host may then select a date and call Fill for its
 * language. OK, Enter and a double click on a day end in accept, which writes the text, while
 * Cancel leaves the box untouched.
 */
#include "searchform/views/frmDatum.h"

#include "platform/FormatService.h"
#include "searchform/views/Twips.h"

#include <QCalendarWidget>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>

namespace hvx {

using views::px;

frmDatum::frmDatum(QWidget* parent)
    : QDialog(parent), m_MonthView(new QCalendarWidget(this)), m_cmdOK(new QPushButton(this)),
      m_cmdCancel(new QPushButton(this)) {
    setObjectName(QStringLiteral("frmDatum"));
    setWindowTitle(QStringLiteral("Datum auswählen"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_MonthView->setObjectName(QStringLiteral("MonthView"));
    m_MonthView->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_MonthView->setSelectedDate(QDate::currentDate());
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    // The platform's calendar needs more room than the design's 2430 x 2310 twips; the
    // buttons keep their places below it.
    const int margin = px(this, 60);
    // Takes the larger of hint and design size for width and height separately: a hint of 300 x
    // 150 against 162 x 154 gives 300 x 154.
    const QSize cal = m_MonthView->sizeHint().expandedTo(QSize(px(this, 2430), px(this, 2310)));
    m_MonthView->setGeometry(margin, margin, cal.width(), cal.height());
    const int buttonsTop = margin + cal.height() + px(this, 80);
    // The buttons share the calendar's width: 303 pixels with a gap of 3 give 150 each, Cancel
    // flush left and OK flush right.
    const int buttonWidth = (cal.width() - px(this, 45)) / 2;
    m_cmdCancel->setGeometry(margin, buttonsTop, buttonWidth, px(this, 375));
    m_cmdOK->setGeometry(margin + cal.width() - buttonWidth, buttonsTop, buttonWidth, px(this, 375));
    setFixedSize(cal.width() + 2 * margin, buttonsTop + px(this, 375) + px(this, 60));

    connect(m_cmdOK, &QPushButton::clicked, this, &frmDatum::accept);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmDatum::reject);
    // A double click (or Enter) on a day takes it at once.
    connect(m_MonthView, &QCalendarWidget::activated, this, &frmDatum::accept);
    Fill(QStringLiteral("DE"));
}

// Exactly "EN" gives English; every other code falls back to German.
void frmDatum::Fill(const QString& Sprache) {
    const bool en = Sprache == QLatin1String("EN");
    setWindowTitle(en ? QStringLiteral("Select a date") : QStringLiteral("Datum auswählen"));
    m_cmdCancel->setText(en ? QStringLiteral("Cancel") : QStringLiteral("Abbrechen"));
    m_cmdOK->setText(QStringLiteral("OK"));
    m_MonthView->setFirstDayOfWeek(en ? Qt::Sunday : Qt::Monday);
    m_MonthView->setLocale(en ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale(QLocale::German, QLocale::Germany));
}

void frmDatum::accept() {
    // The text is in the German date format whatever the dialog's language, and it is in the box
    // before finished is raised.
    if (m_txt) m_txt->setText(FormatService::german().formatDate(m_MonthView->selectedDate()));
    QDialog::accept();
}

} // namespace hvx
