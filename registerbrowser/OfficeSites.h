#pragma once
// The offices' register sites and the scripts that prepare their pages, kept as data
// (share/vantrel/registerbrowser: Sites.ini and the step scripts), so that a site that
// changes is mended there and tests point the sites at a loopback server. The paths and
// queries of the pages requested are fixed here.

#include <QHash>
#include <QString>
#include <QUrl>

namespace hvx {

class OfficeSites {
public:
    // The offices of the control, in the order of their panels.
    static const QStringList& Offices();
    // The office whose site, scripts and panel serve `code` ("DD" is served by "DE");
    // blank for a code outside the table.
    static QString officeOf(const QString& code);

    // Reads Sites.ini and the scripts of `folder`; what is missing stays blank (no site:
    // the blank page; no script: the page event only counts).
    static OfficeSites load(const QString& folder);

    // The site of `office` ("https://register.dpma.de", no closing "/"); blank when unknown.
    QString site(const QString& office) const { return m_sites.value(office); }
    void setSite(const QString& office, const QString& site) { m_sites.insert(office, site); }

    // The address of the first page of a showing; empty (the blank page) for a code outside
    // the table, an office without a site, or a number that cannot be one path segment.
    // The number enters the address percent-encoded as one path segment (EU: one query
    // value), so that no number changes the path or the query.
    QUrl address(const QString& code, const QString& number, const QString& language) const;

    // The script of page event `step` of `code` as one expression whose value is the
    // step's verdict (see prelude.js); blank when the office has nothing to do then.
    QString stepScript(const QString& code, int step, const QString& number, const QString& url) const;

private:
    QHash<QString, QString> m_sites;   // office -> site
    QHash<QString, QString> m_scripts; // "DE-1", "DE-all" -> body
    QString m_prelude;
};

} // namespace hvx
