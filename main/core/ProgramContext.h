#pragma once
// The values the main program keeps for its whole run: the settings store, the one current
// result and the flags the start sets and the file commands and the exit read. One object
// per run (tests make their own), so no command reaches for a global.

#include "main/core/clsBatch.h"
#include "online/TransferMonitor.h"
#include "result/model/clsResult.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace hvx {

class clsParam;

struct ProgramContext {
    explicit ProgramContext(clsParam& p) : param(p) {}
    ProgramContext(const ProgramContext&) = delete;
    ProgramContext& operator=(const ProgramContext&) = delete;

    clsParam& param;
    // The result the program works on; the file commands clear, fill and save it.
    clsResult result;
    // The batch project the batch window, the import, the run, File Open and a project
    // file on the command line work on.
    clsBatch batch;

    bool TallvueModus = false;   // report-viewer edition
    bool BatchStart = false;     // started with the batch switch
    bool ErsterStart = false;    // the settings file did not exist at start
    bool StartAufbau = false;    // the window is being placed and shown: store no geometry
    bool ProgrammEndet = false;  // the exit is running
    // An online update of hits waits for the server: the result must not change, so the
    // exit waits too.
    bool OnlineUpdateLaeuft = false;
    bool DebugInfoAnzeigen = false;
    qint32 AnzeigeformatAktuell = -2;
    qint32 AusgabeMonat = 0;
    qint32 AusgabeJahr = 0;
    QString IndexPfad;      // data folder with a final "/"
    QString LiesmichPfad;   // the read-me shown at start
    // The paid online search has asked for a program update in this run (it asks once).
    bool bProgUpdateGeprueft = false;
    // What the user sees of the running request to the vendor server (one per program).
    std::shared_ptr<TransferMonitor> transfer = std::make_shared<TransferMonitor>();
    // The main window's credit label, as the online windows reach it; both empty without a
    // main window. `show` puts the credit a client worked out after a confirmation into the
    // label at once; `charged` says that the credit may have changed (an order was
    // confirmed, a payment dialog closed) and has the main window ask the server anew.
    // Online windows call AnnounceCharge (main/online/ChargeAnnouncement.h), not these.
    struct CreditPort {
        std::function<void(const QString& caption, bool visible)> show;
        std::function<void()> charged;
    } credit;
};

} // namespace hvx
