#pragma once
// Calls handed from other threads to the GUI thread. They travel through a queue of our own
// under a std::mutex and the GUI thread's event dispatcher is only woken, so no Qt event object
// crosses threads: ThreadSanitizer sees every hand-over (Qt itself is not instrumented).

#include <cstddef>
#include <functional>

namespace ui::detail {

// Serves the queue each time the GUI thread's event loop wakes; called on the GUI thread once
// the Qt application exists. stopServingGuiCalls before it goes.
void startServingGuiCalls();
void stopServingGuiCalls();

// Runs fn on the GUI thread and returns when it is done (directly when called there); what fn
// throws is thrown on to the caller.
void callOnGuiThread(const std::function<void()>& fn);

// Queues fn for the GUI thread without waiting. owner names the caller for cancelGuiCalls.
// False when no GUI thread serves calls (no application).
bool postToGuiThread(const void* owner, std::function<void()> fn);
// Runs the queued calls now, on the GUI thread (for waits that block it).
void serveGuiCalls();
// How many calls wait to be served (a thread waiting in its synchronised call is one).
std::size_t queuedGuiCalls();
// Drops the queued calls of owner (an object that ends before they run).
void cancelGuiCalls(const void* owner);

}  // namespace ui::detail
