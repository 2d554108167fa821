#pragma once
// The program's help: HTML pages per language in <program data>/help/VantrelDE and
// <program data>/help/VantrelEN, opened by topic in the help window. F1 opens the topic
// of the control that has the focus, or the language's start topic.

#include <QString>
#include <QtGlobal>

class QWidget;

namespace hvx::HelpPages {

// "VantrelEN" for exactly "EN", else "VantrelDE".
QString HelpFile(const QString& sprache);
// The topic the Help item opens: "Allgemein.htm" for "DE", "sample.htm" otherwise.
QString StartTopic(const QString& sprache);
// The topic of a control (by its object name) for F1; the start topic of `sprache` for
// controls without a topic of their own.
QString ContextTopic(const QString& sprache, const QString& context);
// The page of a numbered help topic of the search-form pickers (411 date, 416 Vienna and
// image classes, 418 countries, 420 Nice classes); the start topic for other numbers.
QString NumberedTopic(qint32 number, const QString& sprache);
// The page file of `topic` in help file `helpFile` below `programDataFolder`.
QString TopicPath(const QString& programDataFolder, const QString& helpFile, const QString& topic);

// Shows `pageFile` in the program's help window (one per program, not modal). A page
// that does not exist shows nothing and answers false.
bool ShowPage(const QString& pageFile, QWidget* owner);

} // namespace hvx::HelpPages
