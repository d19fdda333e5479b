/*
 * Lists the CUPS queues, submits a finished PDF to one, and asks after or cancels the resulting
 * job through libcups. Every call works on the default connection and frees what it fetched, so
 * the only state kept between calls is the reachability flag, which a listing sets. A failed
 * submission is turned into one German sentence by submitRefusal, after a second look at whether
 * the server answers at all. The two state queries treat a missing answer as no news: the queue
 * counts as not stopped, the job as still waiting.
 */
#include "printing/job/print_queues.h"

#include <cups/cups.h>

#include <string>

namespace orbilo::printing {

namespace {

// Whether the scheduler answers at all (cupsGetDests2 reports a missing
// server as "service unavailable").
bool schedulerAnswers(int count) {
  // A count of 0 means either no queues or no server, and only the last error tells them apart.
  // Call this directly after cupsGetDests2, before another libcups call overwrites that error.
  return count > 0 || cupsLastError() != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
}

// Mixed endings go too: "Paper out. ." becomes "Paper out". A text of nothing but full stops and
// spaces ends up empty, which submitRefusal answers with its sentence without a reason.
std::string withoutFullStop(std::string text) {
  while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

std::string submitRefusal(const std::string& queue, int ippStatus, const std::string& systemText,
                          bool systemReachable) {
  const std::string quoted = "\u201E" + queue + "\u201C";
  // Tested before the status, because a lost connection can arrive as an internal error, which the
  // switch would report as a refusal by a running system.
  if (!systemReachable) return kPrintSystemAway;
  switch (ippStatus) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS: return "Der Drucker " + quoted + " nimmt keine Aufträge an";
    case IPP_STATUS_ERROR_NOT_FOUND: return "Den Drucker " + quoted + " gibt es nicht (mehr)";
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED: return "Keine Berechtigung, auf " + quoted + " zu drucken";
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE: return kPrintSystemAway;
    default: break;
  }
  const std::string text = withoutFullStop(systemText);
  return text.empty() ? std::string("Das Drucksystem lehnt den Auftrag ab")
                      : "Das Drucksystem lehnt den Auftrag ab: " + text;
}

std::vector<std::string> CupsQueues::names() {
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  reachable_ = schedulerAnswers(count);
  std::vector<std::string> out;
  // An entry with an instance is a saved set of options for a queue, not a queue of its own;
  // skipping it keeps plain queue names in the list.
  for (int i = 0; i < count; ++i)
    if (dests[i].instance == nullptr) out.emplace_back(dests[i].name);
  cupsFreeDests(count, dests);
  return out;
}

std::string CupsQueues::defaultName() {
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::string name;
  // A null name asks for the default destination. The result points into dests, so its name is
  // copied before the list is freed; without a default the name stays empty.
  if (const cups_dest_t* d = cupsGetDest(nullptr, nullptr, count, dests)) name = d->name;
  cupsFreeDests(count, dests);
  return name;
}

std::optional<int> CupsQueues::submit(const std::string& queue, const std::string& pdfPath,
                                      const std::string& title, int copies, std::string& error) {
  cups_option_t* options = nullptr;
  int count = 0;
  // One copy, or a count below 1, sends no option and leaves the number to the queue.
  // cupsAddOption copies its strings, so the temporary text may end here.
  if (copies > 1) count = cupsAddOption("copies", std::to_string(copies).c_str(), count, &options);
  const int job =
      cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.c_str(), pdfPath.c_str(), title.c_str(), count, options);
  cupsFreeOptions(count, options);
  if (job > 0) return job;
  // Both are read before the second cupsGetDests2 below, which would replace them with its own
  // outcome.
  const int status = cupsLastError();
  const std::string text = cupsLastErrorString() ? cupsLastErrorString() : "";
  // A failed connection shows only as an internal error: ask once more.
  bool reachable = true;
  if (status == IPP_STATUS_ERROR_INTERNAL) {
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    reachable = schedulerAnswers(count);
    cupsFreeDests(count, dests);
  }
  error = submitRefusal(queue, status, text, reachable);
  return std::nullopt;
}

PrintQueues::Condition CupsQueues::condition(const std::string& queue) {
  char uri[HTTP_MAX_URI];
  // The URI coding escapes characters in the queue name that a URI can't hold. "localhost" only
  // forms the printer's URI; the request itself goes over the default connection.
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                   queue.c_str());
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-state");
  // cupsDoRequest frees the request, whether or not an answer comes, so only the answer is deleted
  // here.
  ipp_t* answer = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  Condition c;
  if (answer) {
    if (ipp_attribute_t* state = ippFindAttribute(answer, "printer-state", IPP_TAG_ENUM))
      c.stopped = ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
    ippDelete(answer);
  }
  return c;
}

PrintQueues::JobProgress CupsQueues::jobState(const std::string& /*queue*/, int job) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", job);
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
  static const char* const wanted[] = {"job-state", "job-printer-state-message"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
  ipp_t* answer = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  // Waiting is set explicitly because a default JobProgress says Printed: a server that doesn't
  // answer must not make the job look done.
  JobProgress p{JobState::Waiting, {}};
  if (!answer) return p;
  int state = IPP_JSTATE_PENDING;
  if (ipp_attribute_t* a = ippFindAttribute(answer, "job-state", IPP_TAG_ENUM)) state = ippGetInteger(a, 0);
  if (ipp_attribute_t* a = ippFindAttribute(answer, "job-printer-state-message", IPP_TAG_TEXT))
    if (const char* text = ippGetString(a, 0, nullptr)) p.reason = withoutFullStop(text);
  ippDelete(answer);
  // The order matters, since IPP numbers the states 5 processing, 6 stopped, 7 canceled, 8
  // aborted, 9 completed: completed would also pass the >= test. A job in state 3 (pending) with
  // the message "Paper jam." becomes Failed with "Paper jam", while the same message in state 5
  // leaves it Waiting.
  if (state == IPP_JSTATE_COMPLETED)
    p.state = JobState::Printed;
  else if (state >= IPP_JSTATE_STOPPED)
    p.state = JobState::Ended;
  else if (state != IPP_JSTATE_PROCESSING && !p.reason.empty())
    p.state = JobState::Failed;  // back in the queue with the printer's complaint
  return p;
}

void CupsQueues::cancel(const std::string& queue, int job) {
  (void)cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.c_str(), job, 0);  // a job already gone needs nothing
}

}  // namespace orbilo::printing
