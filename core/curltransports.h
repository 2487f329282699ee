#pragma once
// The page transports over libcurl, for the tools, the tests and the benchmarks (the shell
// fetches through the toolkit's own network stack, so that it loads no second one).

#include "core/serverpages.h"
#include "platform/system/asynchttp.h"
#include "platform/system/httpclient.h"

namespace veloro {

// The fetches run on the client's worker thread, side by side.
PageTransport transportOver(AsyncHttpClient& client, FailedFetchReport failed = {});
// A transport that waits for each answer.
PageTransport blockingTransport(HttpTimeouts timeouts);

}  // namespace veloro
