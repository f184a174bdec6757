#include "shell/main_thread.hpp"

#include <glib.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

namespace tolvik::shell::main_thread {
namespace {

struct Registry {
  std::mutex mutex;
  bool open = false;
  std::thread::id owner;
  std::set<GSource*> pending;  // queued sources, so unbind can drop them
};

Registry& registry() {
  static Registry r;
  return r;
}

struct Job {
  std::function<void()> fn;
  GSource* source = nullptr;
};

gboolean run_job(gpointer data) {
  auto* job = static_cast<Job*>(data);
  bool was_pending = false;
  {
    std::lock_guard lock(registry().mutex);
    was_pending = registry().pending.erase(job->source) > 0;
  }
  if (was_pending) g_source_unref(job->source);  // the pending set's reference
  job->fn();
  return G_SOURCE_REMOVE;
}

void drop_job(gpointer data) { delete static_cast<Job*>(data); }

}  // namespace

void bind() {
  std::lock_guard lock(registry().mutex);
  registry().open = true;
  registry().owner = std::this_thread::get_id();
}

void unbind() {
  std::set<GSource*> dropped;
  {
    std::lock_guard lock(registry().mutex);
    registry().open = false;
    dropped.swap(registry().pending);
  }
  // Destroying a source runs its destroy notify, which frees the closure and
  // with it any answer channel's sending half.
  for (GSource* source : dropped) {
    g_source_destroy(source);
    g_source_unref(source);
  }
}

bool is_current() {
  std::lock_guard lock(registry().mutex);
  return registry().open && registry().owner == std::this_thread::get_id();
}

std::expected<void, std::string> post(std::function<void()> fn) {
  // An idle source attached to the default context, not g_main_context_invoke:
  // invoke would run the closure on the calling thread whenever it can acquire
  // the context, for example before the main loop has started.
  auto* job = new Job{std::move(fn), g_idle_source_new()};
  g_source_set_priority(job->source, G_PRIORITY_DEFAULT);
  g_source_set_callback(job->source, run_job, job, drop_job);
  GSource* source = job->source;
  {
    std::lock_guard lock(registry().mutex);
    if (!registry().open) {
      g_source_unref(source);  // frees the job through drop_job
      return std::unexpected(std::string("the shell is not running"));
    }
    registry().pending.insert(source);
    g_source_ref(source);  // held by the pending set
    g_source_attach(source, nullptr);
  }
  g_source_unref(source);
  return {};
}

}  // namespace tolvik::shell::main_thread
