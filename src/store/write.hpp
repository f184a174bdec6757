// The write side of the record store: every operation that changes the
// database. Each takes the connection the calling command holds and answers
// its result or a StoreError. An operation of several statements runs them in
// one deferred transaction and rolls back on its first error, so a failed
// write leaves nothing behind; the shared pieces (load_item_row,
// record_change, sync_body_links, next_container_ord, list_for_deletion) run
// inside their caller's transaction. Times are the caller's `now`, written
// unchanged; only the pending-deletion list stamps SQLite's own UTC clock.
#pragma once

#include "store/write/attachments.hpp"
#include "store/write/containers.hpp"
#include "store/write/history.hpp"
#include "store/write/item_time.hpp"
#include "store/write/items.hpp"
#include "store/write/links.hpp"
#include "store/write/tags_people.hpp"
