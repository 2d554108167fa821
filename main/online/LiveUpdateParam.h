#pragma once
// The vendor server client's settings as the program's settings store holds them.

#include "online/clsLiveUpdate.h"

namespace hvx {

class EventPump;
class clsParam;
struct ProgramContext;

// The settings of `param` for the client, with the data stand of the edition in use
// (month 13 for the online edition) and the register catalogue of the edition (may be
// null). The credit display is left empty; the main window sets it.
LiveUpdateSettings LiveUpdateSettingsFromParam(const clsParam& param, qint32 standMonat, qint32 standJahr,
                                               std::shared_ptr<const clsBestaende> catalogue);

// A client of the running program: the settings store read before every request, the data
// stand of the edition in use, the program's register catalogue and transfer display, and
// `pump` to keep the window alive while it waits.
// A confirmation writes the credit it works out into the main window's credit label and
// announces the charge (AnnounceCharge, ChargeAnnouncement.h); it switches the credit check as the settings say.
// `adjust` (may be empty) changes the settings after they are read, e.g. to hook the
// credit display otherwise.
std::unique_ptr<clsLiveUpdate> MakeLiveUpdate(ProgramContext& context, std::shared_ptr<EventPump> pump,
                                              std::function<void(LiveUpdateSettings&)> adjust = {});

} // namespace hvx
