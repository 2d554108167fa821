/*
 * Builds the vendor server client around a function that gathers its settings afresh whenever the
 * client calls it. Inside that function LiveUpdateSettingsFromParam copies the stored values and
 * adds the data stand, the order address and the update key; then the credit hooks are attached,
 * and last the caller's adjust may change the result. The hooks reach the credit label and
 * announce a possible charge through the ProgramContext, which is held by reference and must
 * outlive the client.
 */
#include "main/online/LiveUpdateParam.h"

#include "common/InstallationTree.h"
#include "common/ProgrammName.h"
#include "main/core/ModMain_CheckDatenstand.h"
#include "main/core/ProgramContext.h"
#include "main/core/ModMain_Ordner.h"
#include "main/core/ProgramData.h"
#include "main/core/clsParam.h"
#include "main/online/ChargeAnnouncement.h"
#include "main/online/SendMail.h"

#include "platform/SpecialFolders.h"

#include <QDir>

namespace hvx {

// LogoPfad is left unset without a temp folder, and updateKey is left unset when the installation
// cannot update itself.
LiveUpdateSettings LiveUpdateSettingsFromParam(const clsParam& p, qint32 standMonat, qint32 standJahr,
                                               std::shared_ptr<const clsBestaende> catalogue) {
    LiveUpdateSettings s;
    s.hvxserver = p.hvxserver();
    s.hvxserver2 = p.hvxserver2();
    s.CaFile = p.CaFile();
    s.Kontoname = p.Kontoname();
    s.Kontocode = p.Kontocode();
    s.PgmSprache = p.PgmSprache();
    s.Timeout = p.Timeout();
    s.WebProxy = p.WebProxy();
    s.WebProxyUseWinINet = p.WebProxyUseWinINet();
    s.WebProxyServer = p.WebProxyServer();
    s.WebProxyPort = p.WebProxyPort();
    s.WebProxyUser = p.WebProxyUser();
    s.WebProxyPassword = p.WebProxyPassword();
    s.WebProxyAuthorization = p.WebProxyAuthorization();
    s.WebFirewall = p.WebFirewall();
    s.WebFirewallTyp = p.WebFirewallTyp();
    s.WebFirewallServer = p.WebFirewallServer();
    s.WebFirewallPort = p.WebFirewallPort();
    s.WebFirewallUser = p.WebFirewallUser();
    s.WebFirewallPassword = p.WebFirewallPassword();
    s.ShowDebugInfo = p.ShowDebugInfo();
    s.PfadTemp = p.PfadTemp();
    // Logo orders unpack into a folder of their own below the program's temp folder.
    if (!p.PfadTemp().isEmpty()) s.LogoPfad = QDir(p.PfadTemp()).filePath(QStringLiteral("Logos"));
    s.lStandMonat = standMonat;
    s.lStandJahr = standJahr;
    s.ProgrammName = ProgrammName();
    s.ProgrammVersion = clsParam::ProgrammVersion();
    s.catalogue = std::move(catalogue);
    s.RestrictedUser = ModMain::RestrictedUser;
    s.orderAddress = LoadOrderAddress(programDataFile(QStringLiteral("Adressen.ini")));
    // Only an installation that can update itself gets the key that lets updates in.
    if (const InstallationTree tree = InstallationTree::locate(programFolder()); tree.canUpdateItself())
        s.updateKey = tree.publicKey();
    return s;
}

std::unique_ptr<clsLiveUpdate> MakeLiveUpdate(ProgramContext& context, std::shared_ptr<EventPump> pump,
                                              std::function<void(LiveUpdateSettings&)> adjust) {
    // The catalogue is not owned here, so the pointer gets a deleter that does nothing; the
    // default one would destroy an object that others still use.
    const std::shared_ptr<const clsBestaende> catalogue(&clsResult::Bestaende(), [](const clsBestaende*) {});
    clsParam& param = context.param;
    return std::make_unique<clsLiveUpdate>(
        [&context, &param, catalogue, adjust = std::move(adjust)] {
            // Read inside the function and not once outside it, so that a setting or edition
            // changed while the client lives is picked up.
            LiveUpdateSettings s =
                LiveUpdateSettingsFromParam(param, datenstand().AusgabeMonat, datenstand().AusgabeJahr, catalogue);
            s.showGuthaben = [&context](const QString& caption, bool visible) {
                if (context.credit.show) context.credit.show(caption, visible);
                AnnounceCharge(context);
            };
            s.setCheckContingent = [&param](bool on) { param.setCheckContingent(on); };
            // The label must not go on showing a credit the vendor may have charged since.
            s.creditMayHaveChanged = [&context] { AnnounceCharge(context); };
            // Runs last so that adjust can override anything set above. An adjust that replaces
            // showGuthaben also drops the AnnounceCharge call in it.
            if (adjust) adjust(s);
            return s;
        },
        nullptr, context.transfer, std::move(pump));
}

} // namespace hvx
