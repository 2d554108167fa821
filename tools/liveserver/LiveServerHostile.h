#pragma once
// Hostile replies of the local live update server: scripted faults that answer a request
// with data that looks right but must not be taken — records of another mark than the one
// asked for, logos that are no pictures, translations that would split the record they are
// stored in, a delivery without any of the records that were counted and priced. Each such
// fault waits in the fault queue until a request comes whose reply it can spoil; the
// requests before it are answered as usual.

#include "LiveServer.h"
#include "LiveServerEdition.h"

namespace hvx::liveserverhostile {

// True for the faults of this file.
bool isHostile(LiveServer::Fault fault);
// True when `fault` can spoil the reply to `r`.
bool spoils(LiveServer::Fault fault, const LiveServer::Request& r);
// The marks of a reply as `fault` delivers them.
void spoilMarks(LiveServer::Fault fault, QList<LiveServer::Edition::Mark>& marks);
// A translation reply's body as `fault` delivers it.
void spoilTranslation(LiveServer::Fault fault, QByteArray& body);
// The id that OtherId puts in place of `id`: the same register and length, another number.
QString otherId(const QString& id);

} // namespace hvx::liveserverhostile
