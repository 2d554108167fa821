/*
 * Carries out a menu item on the result, given the item's name. RunBrowserCommand tries the name
 * as an answer for the selected node, then as a filter, group or sort item, and returns false when
 * neither lookup knows it. True means that the name was recognised, even if nothing was selected
 * or the step failed.
 */
#include "main/browser/BrowserMenuCommands.h"

#include "main/browser/Antworten.h"
#include "platform/ErrorPrompt.h"
#include "platform/RuntimeError.h"
#include "platform/TreeSink.h"
#include "result/model/clsResult.h"

namespace hvx {

namespace {

std::optional<hvx_Antwort> popupAnswer(const QString& item) {
    if (item == QLatin1String("mnuPopAnwerUnsigned")) return hvx_antwort_Unbeantwortet;
    if (item == QLatin1String("mnuPopAnwerYes")) return hvx_antwort_Ja;
    if (item == QLatin1String("mnuPopAnwerNo")) return hvx_antwort_Nein;
    if (item == QLatin1String("mnuPopAnwerUncertain")) return hvx_antwort_Hinweis;
    return std::nullopt;
}

void report(const BrowserCommandContext& ctx, const QString& description) {
    if (ctx.debugPrompt) ctx.debugPrompt->ask(QString(), description, PromptButtons::OK, PromptIcon::Critical);
}

// Runs one step and turns a RuntimeError or std::exception into a report, so the caller carries on
// after a failure. Results leave f through captured variables, which must hold a usable value
// beforehand because f may stop halfway.
template <class F>
void step(const BrowserCommandContext& ctx, F&& f) {
    try {
        f();
    } catch (const RuntimeError& e) {
        report(ctx, e.description());
    } catch (const std::exception& e) {
        report(ctx, QString::fromLocal8Bit(e.what()));
    }
}

void setAntwort(BrowserCommandContext& ctx, hvx_Antwort antwort) {
    const QString key = ctx.selectedKey ? ctx.selectedKey() : QString();
    if (key.isEmpty()) return;
    bool changed = false;
    step(ctx, [&] { changed = Antworten::SetByMenu(ctx.result, key, antwort); });
    // `changed` is still false when SetByMenu threw, so the node keeps its picture unless a change
    // was reported.
    if (!changed || !ctx.tree) return;
    const QString image = Antworten::BildOf(antwort).treeByMenu;
    step(ctx, [&] { ctx.tree->setImages(key, TreeImage::named(image), TreeImage::named(image)); });
}

} // namespace

bool RunBrowserCommand(const QString& item, BrowserCommandContext& ctx) {
    using namespace GruppierungSortierung;
    if (const auto antwort = popupAnswer(item)) {
        setAntwort(ctx, *antwort);
        return true;
    }
    const std::optional<Item> it = ItemOf(item);
    if (!it) return false;
    if (it->befehl == Befehl::Filterung) {
        SetFilterung(ctx.filterung, it->value, ctx.ports);
        return true;
    }
    const qint16 ldx = ListeOfKey(ctx.selectedKey ? ctx.selectedKey() : QString());
    if (ldx == 0) return true; // no list selected: nothing to group or sort
    step(ctx, [&] {
        if (it->befehl == Befehl::Gruppierung) SetGruppierung(ctx.result, ldx, it->value, ctx.ports);
        else SetSortierung(ctx.result, ldx, it->value, ctx.ports);
    });
    return true;
}

} // namespace hvx
