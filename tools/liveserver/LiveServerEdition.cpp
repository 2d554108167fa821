/*
 * Runs searches on one data edition and copies the hits into plain Mark records. Both search and
 * byIds hand run a function that starts their query; run sets up a fresh clsSearch, calls that
 * function, fills the result model at the wanted level and reads the marks out. List number 1
 * stands in the query, the filling and the reading, and has to stay the same in all three.
 */
#include "LiveServerEdition.h"

#include "common/ZlibString.h"
#include "common/clsBestaende.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "search/clsSearch.h"

#include <QFileInfo>

namespace hvx {

LiveServer::Edition::Edition(QString folder, std::shared_ptr<const clsBestaende> catalogue)
    : m_folder(std::move(folder)), m_catalogue(std::move(catalogue)) {}

// Walks the catalogue by position from 1. A register counts when its code is 1 to 100 and its
// index file exists, for code 7 IDX7I0.HVX. The folder is joined as it stands, so it must already
// end in a separator.
QList<qint16> LiveServer::Edition::registers() const {
    QList<qint16> codes;
    for (qint16 pos = 1; pos <= m_catalogue->Count(); ++pos) {
        const qint16 code = m_catalogue->DBIndex(pos);
        if (code > 0 && code <= 100 && QFileInfo::exists(m_folder + QStringLiteral("IDX%1I0.HVX").arg(code)))
            codes.append(code);
    }
    return codes;
}

// Text that parses as a number is the code itself, so "7" gives 7 without a catalogue lookup,
// while " de " is looked up as "DE".
qint16 LiveServer::Edition::codeOf(const QString& isoOrCode) const {
    bool numeric = false;
    const int n = isoOrCode.toInt(&numeric);
    if (numeric) return qint16(n);
    return m_catalogue->DBIndexFromISO(isoOrCode.trimmed().toUpper());
}

QString LiveServer::Edition::isoOf(qint16 code) const { return m_catalogue->ISOFromDBIndex(code); }

bool LiveServer::Edition::run(const std::function<void(clsSearch&)>& execute, QList<qint16> codes, Level level,
                              bool logos, QList<Mark>& marks, QString& error) {
    clsSearch s;
    s.setIndexpath(m_folder);
    s.setImagePath(m_folder);
    auto result = std::make_shared<clsResult>();
    s.setResult(result);
    for (qint16 code : codes) s.setActivateLogo(code, logos);
    execute(s);
    if (s.ErrorCode() != 0) {
        error = s.ErrorDescription();
        return false;
    }
    switch (level) {
    case Level::Full: s.FillResultFull(1); break;
    case Level::Short: s.FillResultShort(1); break;
    case Level::List: s.FillResultList(1); break;
    }
    if (s.ErrorCode() != 0) {
        error = s.ErrorDescription();
        return false;
    }
    // No list means no hits, which is a success; marks is appended to and not cleared, so it keeps
    // what the caller had in it.
    if (result->AnzListen() < 1) return true;
    auto bestand = result->Bestand(1);
    // Walking the codes upwards sets the order of the marks, whatever order the caller's codes
    // had.
    for (qint16 code = 1; code <= 100; ++code) {
        if (!bestand->IsAktiv(code)) continue;
        auto m = bestand->Marken(code);
        for (qint32 mdx = 1; mdx <= m->AnzMarken(); ++mdx) {
            Mark mark;
            mark.id = m->Id(mdx);
            mark.code = code;
            mark.fix = m->StringFix(mdx);
            mark.var = m->StringVar(mdx);
            // The marker test keeps a part that is already compressed from being compressed twice.
            if (!mark.var.isEmpty() && !mq::hasMarker(mark.var)) mark.var = mq::compress(mark.var);
            const QByteArray image = m->ImageData(mdx);
            if (logos && image != "#") mark.image = image;
            mark.treffer = m->Treffer(mdx);
            mark.filter = m->Filter(mdx);
            mark.regNr = m->RegNr(mdx);
            marks.append(mark);
        }
    }
    return true;
}

bool LiveServer::Edition::search(const QString& expression, QList<qint16> codes, Level level, bool logos,
                                 QList<Mark>& marks, QString& error, const QStringList& ignoredWords) {
    if (codes.isEmpty()) codes = registers();
    QString files;
    // Codes are padded to two digits and run together: 7 and 12 give "0712".
    for (qint16 code : codes) files += QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0'));
    return run(
        [&](clsSearch& s) {
            s.FileSet(files);
            for (const QString& word : ignoredWords) s.PresearchResult_Add(word);
            // A similarity search runs as the program runs it on an edition from 2007 on,
            // through the joined statements, so that an online watch finds what the same
            // watch finds on the local edition.
            if (expression.contains(QLatin1String("MAR ~"), Qt::CaseInsensitive)) s.ExecuteJoin(1, expression);
            else s.Execute(1, expression);
        },
        codes, level, logos, marks, error);
}

bool LiveServer::Edition::byIds(const QStringList& ids, bool logos, QList<Mark>& marks, QString& error) {
    if (ids.isEmpty()) return true;
    return run([&](clsSearch& s) { s.ExecuteJoin(1, QStringLiteral("ID=") + ids.join(u',')); }, registers(),
               Level::Full, logos, marks, error);
}

} // namespace hvx
