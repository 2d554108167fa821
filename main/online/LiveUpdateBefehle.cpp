/*
 * Works out which list, register or hit the selected tree node stands for and runs the matching
 * paid update, or translates a single hit. LiveUpdateMarken calls run(), which turns the node into
 * ldx, bdx and mdx; the zeros left among them choose between a list, a register and a hit. Lists
 * and registers are counted and confirmed first, while a hit goes straight to UpdateMarke. Because
 * step() turns a RuntimeError into a message, the code after it still runs. bLiveUpdateOK holds
 * the last update's outcome and decides whether run() shows the node again.
 */
#include "main/online/LiveUpdateBefehle.h"

#include "common/ProgrammName.h"
#include "common/clsBestaende.h"
#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "platform/ErrorPrompt.h"
#include "platform/RuntimeError.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"

#include <QRegularExpression>

namespace hvx {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kNurJ =
    QStringLiteral("Nur Marken die mit \"J\" gekennzeichnet sind können über LiveUpdate aktualisiert werden.");

QString titel() { return QStringLiteral("Marken aktualisieren"); }

// A run-time error is shown with its description alone, and the command goes on.
template <typename Fn>
void step(Fn&& fn) {
    // Exceptions other than RuntimeError pass through. After a caught one, variables the step had
    // not yet set keep their earlier values, so give them a usable start beforehand.
    try {
        fn();
    } catch (const RuntimeError& e) {
        errorPrompt().ask(ProgrammName(), e.description(), PromptButtons::OK, PromptIcon::Critical);
    }
}

} // namespace

LiveUpdateBefehle::LiveUpdateBefehle(modUpdateRecherche::Umgebung& umgebung, LiveUpdateView& view)
    : m_u(umgebung), m_view(view) {}

QString LiveUpdateBefehle::N1() {
    return QStringLiteral("Es wurden keine Marken mit \"J\" ausgewählt.") + kCrLf + kCrLf + kNurJ;
}

QString LiveUpdateBefehle::Q1(qint32 count, const QString& resultName) {
    return QStringLiteral("Möchten Sie ") + QString::number(count) + QStringLiteral(" mit \"J\" ausgewählte Marken") +
           kCrLf + kCrLf + QStringLiteral("aus dem Ergebnis \"") + resultName + u'"' + kCrLf + kCrLf +
           QStringLiteral("jetzt über LiveUpdate aktualisieren?");
}

QString LiveUpdateBefehle::N2(const QString& registerName) {
    return QStringLiteral("Es wurden keine Marken in dem Bestand \"") + registerName +
           QStringLiteral("\" mit \"J\" ausgewählt.") + kCrLf + kCrLf + kNurJ;
}

QString LiveUpdateBefehle::Q2(const QString& registerName) {
    return QStringLiteral("Möchten Sie alle mit \"J\" ausgewählten Marken") + kCrLf + kCrLf +
           QStringLiteral("aus dem Bestand \"") + registerName + u'"' + kCrLf + kCrLf +
           QStringLiteral("jetzt über LiveUpdate aktualisieren?");
}

bool LiveUpdateBefehle::PatentamtNachUpdate(const QString& iso, qint32 format) {
    static const QStringList offices = {QStringLiteral("DE"), QStringLiteral("EU"), QStringLiteral("IR"),
                                        QStringLiteral("CH")};
    // Both conditions must hold: ("DE", 4) gives true, ("DE", 3) and ("US", 4) give false.
    return offices.contains(iso) && format > 3;
}

bool LiveUpdateBefehle::ParseKey(const QString& key, qint16& ldx, qint16& bdx, qint32& mdx) {
    // Anchored at both ends: "L2B15M7" yields 2, 15 and 7, while "L2B15" fails and leaves the
    // three outputs untouched.
    static const QRegularExpression form(QStringLiteral("^L(\\d+)B(\\d+)M(\\d+)$"));
    const QRegularExpressionMatch m = form.match(key);
    if (!m.hasMatch()) return false;
    ldx = qint16(m.captured(1).toInt());
    bdx = qint16(m.captured(2).toInt());
    mdx = m.captured(3).toInt();
    return true;
}

void LiveUpdateBefehle::LiveUpdateMarken() {
    // Catches a RuntimeError thrown between the steps inside run(); those steps do not rethrow, so
    // no error is shown twice.
    step([&] { run(); });
}

void LiveUpdateBefehle::run() {
    const QString key = m_view.selectedKey();
    if (key.isEmpty()) return;
    qint16 ldx = 0, bdx = 0;
    qint32 mdx = 0;
    // The list number comes from the level 1 node, two parentKey calls above a hit at level 3. The
    // register number comes from the tag at level 2 but from the key at level 3. A list node
    // leaves bdx and mdx at 0 and a register node leaves mdx at 0, which the branches below rely
    // on.
    step([&] {
        const int level = m_view.level(key);
        QString listKey = key;
        for (int l = level; l > 1; --l) listKey = m_view.parentKey(listKey);
        ldx = qint16(m_view.tag(listKey).toInt());
        if (level == 2) bdx = qint16(m_view.tag(key).toInt());
        else if (level == 3 && !ParseKey(key, ldx, bdx, mdx)) throw RuntimeError(err::TypeMismatch);
    });
    if (ldx <= 0) return;
    clsResult& r = m_u.context.result;
    const clsBestaende& cat = clsResult::Bestaende();
    if (bdx == 0) {
        qint32 count = 0;
        std::shared_ptr<clsBestand> b;
        // Slots count from 1 and only active ones add their "Ja" hits: two active slots with 3 and
        // 2 make Q1 ask about 5.
        step([&] {
            b = r.Bestand(ldx);
            for (qint16 slot = 1; slot <= b->AnzBestaende(); ++slot)
                if (b->IsAktiv(slot)) count += b->Marken(slot)->AnzJa();
        });
        if (count == 0) {
            errorPrompt().ask(titel(), N1(), PromptButtons::OK, PromptIcon::Information);
        } else if (errorPrompt().ask(titel(), Q1(count, r.Name(ldx)), PromptButtons::YesNo, PromptIcon::Question) ==
                   PromptAnswer::Yes) {
            for (qint16 slot = 1; b && slot <= b->AnzBestaende(); ++slot) {
                // The same test as in the count, so that no download starts for a register that
                // added nothing to the confirmed number.
                if (!b->IsAktiv(slot) || b->Marken(slot)->AnzJa() <= 0) continue;
                step([&] { bLiveUpdateOK = modUpdateRecherche::DownloadMarke3(m_u, ldx, slot); });
                // A false result ends the loop, so the registers after it are not requested.
                if (!bLiveUpdateOK) break;
            }
        }
    } else if (mdx <= 0) {
        qint32 anzJa = 0;
        QString name;
        step([&] {
            name = cat.Deutsch(cat.IndexFromDBIndex(bdx));
            anzJa = r.Bestand(ldx)->Marken(bdx)->AnzJa();
        });
        if (anzJa == 0) {
            errorPrompt().ask(titel(), N2(name), PromptButtons::OK, PromptIcon::Information);
        } else if (errorPrompt().ask(titel(), Q2(name), PromptButtons::YesNo, PromptIcon::Question) ==
                   PromptAnswer::Yes) {
            step([&] { bLiveUpdateOK = modUpdateRecherche::DownloadMarke3(m_u, ldx, bdx); });
        }
    } else {
        step([&] { bLiveUpdateOK = modUpdateRecherche::UpdateMarke(m_u, ldx, bdx, mdx, false); });
        if (bLiveUpdateOK) {
            // Status and format are read after the update because it may have changed them: the
            // one picks the node's colour, the other switches the office-page tool. If NodeColour
            // gives no colour, the node is not recoloured.
            step([&] {
                m_view.renderMark(ldx, bdx, mdx);
                const clsMarken& m = *r.Bestand(ldx)->Marken(bdx);
                if (const auto colour = modUpdateRecherche::NodeColour(m.Status(mdx), r.VantrelGo(ldx)))
                    m_view.colourSelected(*colour);
                m_view.setPatentamt(PatentamtNachUpdate(cat.ISOFromDBIndex(bdx), m.Format(mdx)));
            });
        }
    }
    if (bLiveUpdateOK) step([&] { m_view.showSelected(false); });
}

void LiveUpdateBefehle::TranslateWaren() {
    const QString key = m_view.selectedKey();
    if (key.isEmpty() || m_view.level(key) != 3) return;
    qint16 ldx = 0, bdx = 0;
    qint32 mdx = 0;
    if (!ParseKey(key, ldx, bdx, mdx)) return;
    const QString caption = m_view.guthabenCaption();
    const bool visible = m_view.guthabenVisible();
    // Cleared before the request: a flag left from an earlier confirmation would keep the waiting
    // text in the label.
    m_creditWritten = false;
    m_view.setGuthaben(m_u.context.param.PgmSprache() == u"DE" ? QStringLiteral("Warten auf Übersetzung...")
                                                               : QStringLiteral("Waiting for translation..."),
                       true);
    m_view.showCountdown(true);
    step([&] {
        if (modUpdateRecherche::TranslateMarke(m_u, ldx, bdx, mdx)) m_view.showSelected(true);
    });
    // Reached after a reported RuntimeError too, since step() does not pass it on.
    m_view.showCountdown(false);
    // A credit the confirmation wrote meanwhile stays; otherwise the label is as before.
    if (!m_creditWritten) m_view.setGuthaben(caption, visible);
}

} // namespace hvx
