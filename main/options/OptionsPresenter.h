#pragma once
// The options dialog without its widgets: what every control shows when the dialog opens
// (Laden), and what OK checks and writes back into the settings store (Ok). The window
// frmParameter copies OptionsWerte into its controls and back; Cancel simply drops them,
// so nothing reaches the store unless OK succeeds.
//
// Opening never writes the store: a blank data or logo folder shows the program folder
// but stays blank until the user accepts. OK checks everything it can before it writes
// anything, so a failed check, and an edition that needs a newer program, leave the store,
// the edition values and the program's folders exactly as they were.

#include "main/options/OptionsWerte.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace hvx {

class clsFormate;
class clsParam;
struct ProgramContext;

namespace options {

// The two fixed pairs of vendor server addresses: live update server and trademark web
// service. A pair with a blank live update address is not offered.
struct ServerPaar {
    QString liveUpdate;
    QString webService;
    bool offered() const { return !liveUpdate.trimmed().isEmpty(); }
};
struct ServerPaare {
    ServerPaar primaer;
    ServerPaar ersatz;
};
// The pairs of the program's address file, section "Server", keys "LiveUpdate",
// "WebService", "LiveUpdateBackup" and "WebServiceBackup"; missing ones are blank.
ServerPaare LoadServerPaare(const QString& iniFile);

// The mount folders of the mounted removable and optical media, sorted.
QStringList WechselLaufwerke();

struct OptionsPorts {
    // Mount folders of removable media; empty: WechselLaufwerke().
    std::function<QStringList()> laufwerke;
    // The program's printers and fonts (the lists gathered at start).
    QStringList printers;
    QStringList fonts;
    // The list and print formats; null: none.
    const clsFormate* formate = nullptr;
    ServerPaare server;
    // Shown for a blank data or logo folder; empty: the program's folder.
    QString programmOrdner;
    // The data edition check of the folder (ending in "/"), offering the program update.
    // Returns true when the edition was read; sets `zuAlt` when the edition needs a newer
    // program. Empty: ModMain::CheckDatenstand with the program's ports.
    std::function<bool(const QString& ordner, bool& zuAlt)> checkDatenstand;
};

// What OK came to.
enum class OkErgebnis {
    Gespeichert,   // stored and saved; the dialog closes
    Datenquelle,   // data folder or medium without an edition: page 2, focus on the data folder
    Exportpfad,    // export folder missing: page 2, focus on the export folder
    ZuAlt,         // the chosen edition needs a newer program: page 2, nothing stored
};

class OptionsPresenter {
public:
    OptionsPresenter(ProgramContext& context, OptionsPorts ports);

    // The controls' contents for the settings as they are now. Reads only.
    OptionsWerte Laden();

    // Runs OK for the controls' contents `w`: checks, stores, saves the store and sets up
    // the program's folders. Messages go through the error prompt. On Gespeichert,
    // `w.ausgabe` holds the new edition label.
    OkErgebnis Ok(OptionsWerte& w);

    // The edition label: "03 / 2014", or "VantrelGO!" for the online edition.
    QString AusgabeText() const;

    // The number at the start of `text`, rounded half to even; empty when there is none
    // inside [min, max]. Texts without a number read 0.
    static std::optional<qint64> Zahl(const QString& text, qint64 min, qint64 max);

    // The alternatives of the fixed lists.
    static const QStringList& Schriftgroessen();
    static QStringList FirewallTypen(const QString& sprache);

private:
    QString text(int gruppe, int nr) const;
    void ladeAusgabeformen(OptionsWerte& w);
    bool pruefeDaten(const OptionsWerte& w, OkErgebnis& ergebnis);
    void speichereDaten(const OptionsWerte& w);

    ProgramContext& m_ctx;
    clsParam& m_param;
    OptionsPorts m_ports;
    QString m_sprache;
};

} // namespace options
} // namespace hvx
