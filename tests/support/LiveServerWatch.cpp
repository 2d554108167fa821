// Every test program that runs vtr-liveserver in its own process links this file: a request
// that breaks the story of its order number fails the test that sent it, so every online
// test also checks that the vendor hears one story under each order number.
#include "LiveServer.h"

#include <gtest/gtest.h>

namespace {

const bool kWatching = [] {
    hvx::LiveServer::setProtocolFaultObserver([](const QString& why) {
        ADD_FAILURE() << "vtr-liveserver recorded a protocol fault: " << why.toStdString();
    });
    return true;
}();

} // namespace
