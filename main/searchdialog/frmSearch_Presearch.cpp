// Step 2: the similar words of the chosen registers, ticked by the user, remembered per
// search word in small files of the application-data folder.
#include "main/searchdialog/frmSearch.h"

#include "common/ProgrammName.h"
#include "common/SearchFold.h"
#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "main/searchdialog/SearchDefaults.h"
#include "platform/Ansi.h"
#include "platform/SpecialFolders.h"
#include "search/clsSearch.h"
#include "searchform/MaskModel.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace hvx {

namespace {

// One override for the whole process: setPresearchFolder writes it, every dialog reads it through
// PresearchFolder, and setting an empty string brings the application-data folder back.
QString& presearchFolderOverride() {
    static QString folder;
    return folder;
}

} // namespace

QString frmSearch::PresearchFolder() {
    if (!presearchFolderOverride().isEmpty()) return presearchFolderOverride();
    return appDataFolder() + QStringLiteral("/h.v.x. - lumitor/") + ProgrammName();
}

void frmSearch::setPresearchFolder(const QString& folder) { presearchFolderOverride() = folder; }

QString frmSearch::PresearchFileName(const QString& sSuchwort) {
    QString name = LCase(sSuchwort);
    name.replace(u'*', u'%').replace(u'?', u'_');
    // Whatever else the word holds must not reach the file system as a path: characters
    // outside letters, digits and a few harmless marks become "#" and their code, so that
    // "..", "/" and "\" never survive and distinct words keep distinct names.
    QString safe;
    for (const QChar c : name) {
        if (c.isLetterOrNumber() || c == u'%' || c == u'_' || c == u'-' || c == u' ') safe += c;
        else safe += QStringLiteral("#%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    // Spaces inside the name stay, but a leading one is written as its code: " ab" gives
    // "#0020ab.presearch".
    if (safe.startsWith(u' ')) safe.replace(0, 1, QStringLiteral("#0020"));
    return safe + QStringLiteral(".presearch");
}

bool frmSearch::GetPresearchAuswahl(const QString& sSuchwort, const QString& sTreffer) {
    // The similar words are the word tables' words. A choice remembered under a word as an
    // earlier edition wrote it (BLÜTE where the tables now hold BLUETE) is the same word's:
    // both are looked up in the search form.
    if (!m_dicPresearchGeladen.contains(sSuchwort)) {
        QFile f(PresearchFolder() + u'/' + PresearchFileName(sSuchwort));
        if (f.open(QIODevice::ReadOnly)) {
            // At most 1 MiB is read; anything beyond that is ignored.
            const QString content = fromAnsi(f.read(1 << 20));
            for (const QString& line : content.split(QStringLiteral("\r\n"))) {
                const qsizetype eq = line.indexOf(u'=');
                // Also skips the empty piece that split leaves after the final line break.
                if (eq < 0) continue;
                // Only the text between the first and second "=" counts, so "rad=1=x" stores "1".
                // A later line with the same folded key replaces the earlier one.
                m_dicPresearchAuswahl.insert(searchfold::fold(line.left(eq)),
                                             line.mid(eq + 1).section(u'=', 0, 0));
            }
        }
        // Marked even when the file could not be opened, so the disk is tried once per word until
        // Step2 clears the set.
        m_dicPresearchGeladen.insert(sSuchwort);
    }
    // A hit with no remembered choice counts as ticked; a remembered one is ticked only if its
    // value is exactly "1".
    const auto it = m_dicPresearchAuswahl.constFind(searchfold::fold(sTreffer));
    return it == m_dicPresearchAuswahl.constEnd() || *it == QLatin1String("1");
}

// Writes one file per search word from the current ticks. A failed write makes the result false,
// but the remaining files are still written.
bool frmSearch::SavePresearchAuswahl() {
    if (m_view.presearch.empty()) return true;
    std::vector<PresearchRow> rows = m_view.presearch;
    // Sorting a copy brings the rows of one word together without disturbing the list on screen.
    // Each flush writes a whole file, so a word whose rows lay apart would keep only its last
    // group.
    std::stable_sort(rows.begin(), rows.end(), [](const PresearchRow& a, const PresearchRow& b) { return a.word < b.word; });
    const QString folder = PresearchFolder();
    QDir().mkpath(folder);
    bool ok = true;
    QString path, content;
    auto flush = [&] {
        // The first flush comes before any path is set and must write nothing.
        if (!path.isEmpty() && !writeFileAtomically(path, toAnsi(content))) ok = false;
        content.clear();
    };
    for (const PresearchRow& row : rows) {
        const QString p = folder + u'/' + PresearchFileName(row.word);
        if (p != path) {
            flush();
            path = p;
        }
        content += row.hit + u'=' + (row.checked ? u'1' : u'0') + QStringLiteral("\r\n");
    }
    // The loop flushes only when the path changes, so the last group is written here.
    flush();
    return ok;
}

// Returns false when there is nothing to choose from, and NextStep then goes straight on to Step3.
// Rows already listed are kept, with their ticks, while search text and registers are unchanged.
bool frmSearch::Step2() {
    // Must be read before the label is overwritten with the progress text below.
    m_sSuchstring = m_view.lblSuche;
    m_view.aktenzeichenVisible = false;
    m_view.cmdZurueck = m_view.cmdVorauswahl = m_view.cmdVorauswahlGreen = m_view.cmdWeiter = false;
    m_view.cmdCancel = true;
    pumpNow();
    m_iZeile = 12;
    clsSearch& s = search();
    s.Init();
    s.setIndexpath(m_sIndexpfad);
    s.setImagePath(m_sImagepfad);
    m_iZeile = 15;
    m_view.lblSuche = text(22, 72);
    pumpNow();
    if ((m_sSuchstring != m_sPresearchSuchstring && !m_sSuchstring.isEmpty()) || m_sBestaende != m_sPresearchBestaende)
        m_view.presearch.clear();
    m_sPresearchSuchstring = m_sSuchstring;
    m_sPresearchBestaende = m_sBestaende;
    if (m_view.presearch.empty()) {
        s.PresearchResult_Clear();
        s.setPresearch_StopwortMinimum(PresearchStopwortMinimum);
        static const std::pair<const char*, qint32> kOrder[] = {{"AT", 65}, {"CH", 55}, {"DE", 15}, {"EU", 45}, {"IR", 35}};
        int zeile = 16;
        for (const auto& [iso, code] : kOrder) {
            // Counted up even for a register that is not chosen, so the number in an error report
            // identifies the register: 16 is AT, 20 is IR.
            m_iZeile = zeile++;
            if (mask().Bestand(QString::fromLatin1(iso))) s.PreSearch(code, m_sSuchstring);
        }
    }
    pumpNow();
    m_view.cmdZurueck = m_view.cmdWeiter = true;
    const qint32 n = s.PresearchResult_Count();
    if (n <= 0 && m_view.presearch.empty()) return false;
    // Ticks can change while the search text stays the same. Forgetting the last run makes Step3
    // search again instead of showing its old overview.
    m_sLetzterSuchstring.clear();
    m_sLetzteBestaende.clear();
    // Taken before rows are added, as it decides both the sort state and the filling below.
    const bool build = m_view.presearch.empty();
    if (build) {
        // This only records the sort state; the rows keep the order in which the search returns
        // them. A first click on the count column therefore flips to ascending.
        m_view.presearchSortColumn = 4;
        m_view.presearchDescending = true;
    }
    m_view.page = PagePresearch;
    m_view.header = text(22, 74);
    m_view.lblSuche = text(22, 73);
    m_view.pbVisible = false;
    m_bSucheLaeuft = m_bAbgebrochen = false;
    clearOnlineAbbruch();
    if (build) {
        // Dropping both caches makes the files be read afresh for the new list.
        m_dicPresearchGeladen.clear();
        m_dicPresearchAuswahl.clear();
        for (qint32 i = 1; i <= n; ++i) {
            const QString entry = s.PresearchResult_Wort(i);
            PresearchRow row;
            // Keeps the search's own 1-based index, which setUpSearch reads back from "K3" as 3.
            // The row's position cannot serve for this, because sorting moves it.
            row.key = QStringLiteral("K%1").arg(i);
            row.word = entry.section(u'~', 0, 0);
            row.hit = entry.section(u'~', 1, 1);
            const qint32 count = s.PresearchResult_Anzahl(0, i);
            row.count = QString::number(count);
            // Columns are compared as text, where "10" would sort before "9", so the count has a
            // separate sort field.
            row.sort = PresearchSortText(count);
            row.checked = GetPresearchAuswahl(row.word, row.hit);
            m_view.presearch.push_back(row);
        }
    }
    m_view.cmdWeiterCaption = text(22, 5);
    return true;
}

void frmSearch::cmdAlle_Click() {
    for (PresearchRow& row : m_view.presearch) row.checked = true;
    changed();
}

void frmSearch::cmdKeine_Click() {
    for (PresearchRow& row : m_view.presearch) row.checked = false;
    changed();
}

// The row is the 0-based position in the present sort order; a position outside the list is
// ignored.
void frmSearch::setPresearchChecked(int row, bool checked) {
    if (row >= 0 && row < int(m_view.presearch.size())) m_view.presearch[size_t(row)].checked = checked;
}

void frmSearch::lwErgebnis_ColumnClick(int column) {
    // A click on the count column sorts by the sort field instead of the displayed number.
    const int key = column == 3 ? 4 : column;
    if (key < 1 || key > 4) return;
    if (m_view.presearchSortColumn == key) m_view.presearchDescending = !m_view.presearchDescending;
    else {
        m_view.presearchSortColumn = key;
        m_view.presearchDescending = false;
    }
    auto field = [key](const PresearchRow& r) -> const QString& {
        return key == 1 ? r.hit : key == 2 ? r.word : key == 3 ? r.count : r.sort;
    };
    const bool desc = m_view.presearchDescending;
    std::stable_sort(m_view.presearch.begin(), m_view.presearch.end(), [&](const PresearchRow& a, const PresearchRow& b) {
        // Descending swaps the operands instead of negating the comparison, which keeps it a
        // strict ordering and leaves equal rows in their previous order.
        return desc ? field(b) < field(a) : field(a) < field(b);
    });
    changed();
}

} // namespace hvx
