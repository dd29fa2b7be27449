#pragma once

// The request executor: one request of a channel from its first frame to its
// result, on the channel's worker thread. It shows what it reads in the channel
// window, exchanges the first frame, writes the device facts of the reply, reads
// the archive pages, hands the records to the database when the worker asks for
// it, prints the result line, stamps the poll history and tells the
// request-transfer program. Requests that only view data end in their result
// dialog. Computers served by the network server get their parameter requests as
// tasks of the server instead.
//
//   ResultOutput output(context.road, context.options.onePageToDb);
//   if (ExecuteRequest(channel, context, output, HandOver::Yes)) ...
//
// A stop ends the call at the next exchange or page, with no result line; the
// worker then hands over what was collected.
namespace qm::scanner {

class CChannel;
class ResultOutput;
struct RequestContext;

// Whether the records of a request that writes to the database go out at its end.
enum class HandOver { No, Yes };

// The letters the channel's device family knows.
bool IsRequestSupported(const CChannel &channel);

// 1 when the request (or its write) succeeded, else 0. With HandOver::Yes the
// records go to the database before the result line: records that were not
// stored make the request fail.
int ExecuteRequest(CChannel &channel, const RequestContext &context, ResultOutput &output, HandOver handOver);
// The same for the chromatograph controller.
int ExecuteControllerRequest(CChannel &channel, const RequestContext &context, ResultOutput &output,
                             HandOver handOver);

} // namespace qm::scanner
