/*
 * Holds the schema migration steps as SQL text and lists them in version order for migrate. Each
 * MigrationStep pairs its SQL with the version it brings the file to and a flag asking for a
 * foreign key check. Only step 5 sets that flag, so migrate runs step 5 with foreign keys off and
 * checks for dangling references before it commits. A new file runs every step from 2 to 6 in
 * turn, so the prototype tables of steps 2 and 3 are built and then dropped again by step 5.
 */
#include "db/schema.hpp"

#include <array>

namespace tolvik::db {

namespace {

// Step 2: the first prototype schema. Dropped again by step 5, but a fresh
// file still walks through it, so it must run on a bare database.
constexpr std::string_view kStep2 = R"sql(
CREATE TABLE project (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  color TEXT,
  status TEXT NOT NULL DEFAULT 'Active' CHECK (status IN ('Active','Archived')),
  current_phase_id TEXT,
  ord INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
CREATE TABLE phase (
  id TEXT PRIMARY KEY,
  project_id TEXT NOT NULL REFERENCES project(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  ord INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
CREATE TABLE task (
  id TEXT PRIMARY KEY,
  project_id TEXT REFERENCES project(id),
  phase_id TEXT REFERENCES phase(id),
  title TEXT NOT NULL,
  note TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL DEFAULT 'Open' CHECK (status IN ('Open','Done','Cancelled')),
  priority TEXT CHECK (priority IN ('P0','P1','P2')),
  due TEXT,
  start_at TEXT,
  end_at TEXT,
  assignees_json TEXT NOT NULL DEFAULT '[]',
  follow_up_at TEXT,
  ord INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX idx_task_project ON task(project_id);
CREATE INDEX idx_task_phase ON task(phase_id);
CREATE TABLE checkpoint (
  id TEXT PRIMARY KEY,
  parent_kind TEXT NOT NULL,
  parent_id TEXT NOT NULL,
  title TEXT NOT NULL,
  done INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
CREATE INDEX idx_checkpoint_parent ON checkpoint(parent_kind, parent_id);
CREATE TABLE artifact (
  id TEXT PRIMARY KEY,
  parent_kind TEXT NOT NULL,
  parent_id TEXT NOT NULL,
  title TEXT NOT NULL,
  body TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL
);
CREATE INDEX idx_artifact_parent ON artifact(parent_kind, parent_id);
CREATE TABLE updates (
  id TEXT PRIMARY KEY,
  seq INTEGER,
  status TEXT NOT NULL DEFAULT 'new',
  context_kind TEXT,
  context_id TEXT,
  title TEXT NOT NULL DEFAULT '',
  body TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL
);
CREATE UNIQUE INDEX idx_updates_seq ON updates(seq) WHERE seq IS NOT NULL;
CREATE INDEX idx_updates_status ON updates(status);
CREATE INDEX idx_updates_context ON updates(context_kind, context_id);
CREATE TABLE request (
  id TEXT PRIMARY KEY,
  status TEXT NOT NULL DEFAULT 'open',
  body TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL
);
CREATE INDEX idx_request_status ON request(status);
CREATE TABLE person (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  aliases_json TEXT NOT NULL DEFAULT '[]',
  relationship TEXT,
  created_at TEXT NOT NULL
);
CREATE TABLE memory (
  id TEXT PRIMARY KEY,
  body TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE TABLE tag (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  color TEXT,
  kind TEXT NOT NULL DEFAULT 'user',
  status TEXT NOT NULL DEFAULT 'active',
  created_by TEXT NOT NULL DEFAULT 'user',
  created_at TEXT NOT NULL
);
INSERT INTO tag (id, name, color, kind, status, created_by, created_at) VALUES
  ('tag_system_urgent', 'urgent', 'red', 'system', 'active', 'system', '1970-01-01T00:00'),
  ('tag_system_waiting', 'waiting', 'orange', 'system', 'active', 'system', '1970-01-01T00:00'),
  ('tag_system_someday', 'someday', 'blue', 'system', 'active', 'system', '1970-01-01T00:00'),
  ('tag_system_reference', 'reference', 'green', 'system', 'active', 'system', '1970-01-01T00:00');
CREATE TABLE object_tag (
  tag_id TEXT NOT NULL REFERENCES tag(id) ON DELETE CASCADE,
  target_kind TEXT NOT NULL,
  target_id TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE UNIQUE INDEX idx_object_tag_unique ON object_tag(tag_id, target_kind, target_id);
CREATE INDEX idx_object_tag_target ON object_tag(target_kind, target_id);
CREATE VIRTUAL TABLE knowledge_fts USING fts5(
  kind UNINDEXED, ref_id UNINDEXED, title, body, tokenize = 'trigram'
);
CREATE TRIGGER artifact_fts_ai AFTER INSERT ON artifact BEGIN
  INSERT INTO knowledge_fts (kind, ref_id, title, body) VALUES ('artifact', new.id, new.title, new.body);
END;
CREATE TRIGGER artifact_fts_au AFTER UPDATE ON artifact BEGIN
  DELETE FROM knowledge_fts WHERE kind = 'artifact' AND ref_id = old.id;
  INSERT INTO knowledge_fts (kind, ref_id, title, body) VALUES ('artifact', new.id, new.title, new.body);
END;
CREATE TRIGGER artifact_fts_ad AFTER DELETE ON artifact BEGIN
  DELETE FROM knowledge_fts WHERE kind = 'artifact' AND ref_id = old.id;
END;
CREATE TRIGGER task_fts_ai AFTER INSERT ON task BEGIN
  INSERT INTO knowledge_fts (kind, ref_id, title, body) VALUES ('task', new.id, new.title, new.note);
END;
CREATE TRIGGER task_fts_au AFTER UPDATE ON task BEGIN
  DELETE FROM knowledge_fts WHERE kind = 'task' AND ref_id = old.id;
  INSERT INTO knowledge_fts (kind, ref_id, title, body) VALUES ('task', new.id, new.title, new.note);
END;
CREATE TRIGGER task_fts_ad AFTER DELETE ON task BEGIN
  DELETE FROM knowledge_fts WHERE kind = 'task' AND ref_id = old.id;
END;
CREATE TRIGGER updates_fts_ai AFTER INSERT ON updates BEGIN
  INSERT INTO knowledge_fts (kind, ref_id, title, body) VALUES ('updates', new.id, new.title, new.body);
END;
CREATE TRIGGER updates_fts_au AFTER UPDATE ON updates BEGIN
  DELETE FROM knowledge_fts WHERE kind = 'updates' AND ref_id = old.id;
  INSERT INTO knowledge_fts (kind, ref_id, title, body) VALUES ('updates', new.id, new.title, new.body);
END;
)sql";

// Step 3: extends the prototype.
constexpr std::string_view kStep3 = R"sql(
ALTER TABLE task ADD COLUMN parent_task_id TEXT REFERENCES task(id);
ALTER TABLE task ADD COLUMN kind TEXT NOT NULL DEFAULT 'todo';
ALTER TABLE task ADD COLUMN location TEXT;
ALTER TABLE task ADD COLUMN attendees_json TEXT NOT NULL DEFAULT '[]';
ALTER TABLE task ADD COLUMN rrule TEXT;
ALTER TABLE task ADD COLUMN calendar_account_id TEXT;
CREATE INDEX idx_task_parent ON task(parent_task_id);
CREATE INDEX idx_task_kind ON task(kind, start_at);
ALTER TABLE project ADD COLUMN folders_json TEXT NOT NULL DEFAULT '[]';
CREATE TABLE task_link (
  id TEXT PRIMARY KEY,
  task_a TEXT NOT NULL REFERENCES task(id) ON DELETE CASCADE,
  task_b TEXT NOT NULL REFERENCES task(id) ON DELETE CASCADE,
  kind TEXT NOT NULL DEFAULT 'blocks',
  created_at TEXT NOT NULL
);
CREATE UNIQUE INDEX idx_task_link_unique ON task_link(task_a, task_b, kind);
CREATE INDEX idx_task_link_b ON task_link(task_b);
CREATE TABLE external_account (
  id TEXT PRIMARY KEY,
  provider TEXT NOT NULL,
  label TEXT NOT NULL,
  cred_ref TEXT NOT NULL DEFAULT '',
  mirror_scope TEXT NOT NULL DEFAULT 'full' CHECK (mirror_scope IN ('full','busy')),
  created_at TEXT NOT NULL
);
CREATE TABLE task_sync (
  task_id TEXT NOT NULL REFERENCES task(id) ON DELETE CASCADE,
  account_id TEXT NOT NULL REFERENCES external_account(id) ON DELETE CASCADE,
  remote_id TEXT NOT NULL,
  etag TEXT,
  synced_at TEXT NOT NULL,
  PRIMARY KEY (task_id, account_id)
);
CREATE INDEX idx_task_sync_account ON task_sync(account_id);
)sql";

// Step 4 adds app_state, a text key/value table keyed by its key, so each key holds one value.
// Step 5 drops only the tables it names, and neither app_state nor step 3's external_account is
// among them, so both survive into the live model alongside meta.
constexpr std::string_view kStep4 = R"sql(
CREATE TABLE app_state (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
)sql";

// Step 5: drops the prototype and creates the live model. Runs with foreign
// keys off, then checks that nothing dangles.
constexpr std::string_view kStep5 = R"sql(
DROP TABLE IF EXISTS knowledge_fts;
DROP TABLE IF EXISTS task_sync;
DROP TABLE IF EXISTS task_link;
DROP TABLE IF EXISTS checkpoint;
DROP TABLE IF EXISTS artifact;
DROP TABLE IF EXISTS updates;
DROP TABLE IF EXISTS request;
DROP TABLE IF EXISTS memory;
DROP TABLE IF EXISTS phase;
DROP TABLE IF EXISTS object_tag;
DROP TABLE IF EXISTS tag;
DROP TABLE IF EXISTS person;
DROP TABLE IF EXISTS task;
DROP TABLE IF EXISTS project;

CREATE TABLE folder (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'Active' CHECK (status IN ('Active','Archived','Trashed')),
  status_changed_at TEXT NOT NULL,
  collapsed INTEGER NOT NULL DEFAULT 0,
  ord INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);

CREATE TABLE project (
  id TEXT PRIMARY KEY,
  folder_id TEXT REFERENCES folder(id),
  name TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'Active' CHECK (status IN ('Active','Archived','Trashed')),
  status_changed_at TEXT NOT NULL,
  ord INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX idx_project_folder ON project(folder_id);

CREATE TABLE item (
  id TEXT PRIMARY KEY,
  project_id TEXT REFERENCES project(id),
  phase_id TEXT,
  parent_item_id TEXT REFERENCES item(id),
  kind TEXT NOT NULL CHECK (kind IN ('todo','note','event')),
  title TEXT NOT NULL,
  body TEXT NOT NULL DEFAULT '',
  at TEXT,
  duration INTEGER,
  rrule TEXT,
  reminder_rule TEXT CHECK (reminder_rule IN ('on_due','minutes_before','days_before')),
  reminder_value INTEGER,
  follow_up_at TEXT,
  status TEXT NOT NULL DEFAULT 'open' CHECK (status IN ('open','done','scheduled','cancelled')),
  starred INTEGER NOT NULL DEFAULT 0,
  ord INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT,
  deleted_with_parent INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX idx_item_project ON item(project_id);
CREATE INDEX idx_item_at ON item(at);
CREATE INDEX idx_item_follow_up ON item(follow_up_at);
CREATE INDEX idx_item_parent ON item(parent_item_id);

CREATE TABLE person (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  created_at TEXT NOT NULL
);

CREATE TABLE tag (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  color TEXT NOT NULL DEFAULT 'blue' CHECK (color IN ('blue','purple','teal','orange','pink','green')),
  created_at TEXT NOT NULL
);

CREATE TABLE item_tag (
  item_id TEXT NOT NULL REFERENCES item(id) ON DELETE CASCADE,
  tag_id TEXT NOT NULL REFERENCES tag(id) ON DELETE CASCADE,
  PRIMARY KEY (item_id, tag_id)
);
CREATE INDEX idx_item_tag_tag ON item_tag(tag_id);

CREATE TABLE item_person (
  item_id TEXT NOT NULL REFERENCES item(id) ON DELETE CASCADE,
  person_id TEXT NOT NULL REFERENCES person(id) ON DELETE CASCADE,
  PRIMARY KEY (item_id, person_id)
);
CREATE INDEX idx_item_person_person ON item_person(person_id);

CREATE TABLE attachment (
  id TEXT PRIMARY KEY,
  item_id TEXT NOT NULL REFERENCES item(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  mime TEXT NOT NULL,
  size INTEGER NOT NULL,
  rel_path TEXT NOT NULL,
  added_at TEXT NOT NULL
);
CREATE INDEX idx_attachment_item ON attachment(item_id);

CREATE TABLE object_link (
  id TEXT PRIMARY KEY,
  from_kind TEXT NOT NULL,
  from_id TEXT NOT NULL,
  to_kind TEXT NOT NULL,
  to_id TEXT NOT NULL,
  kind TEXT NOT NULL DEFAULT 'mentions',
  provenance TEXT NOT NULL DEFAULT 'inferred' CHECK (provenance IN ('inferred','manual')),
  created_at TEXT NOT NULL
);
CREATE UNIQUE INDEX idx_object_link_unique ON object_link(from_kind, from_id, to_kind, to_id, kind);
CREATE INDEX idx_object_link_to ON object_link(to_kind, to_id);

CREATE TABLE item_link (
  id TEXT PRIMARY KEY,
  item_a TEXT NOT NULL REFERENCES item(id) ON DELETE CASCADE,
  item_b TEXT NOT NULL REFERENCES item(id) ON DELETE CASCADE,
  kind TEXT NOT NULL DEFAULT 'blocks' CHECK (kind IN ('blocks')),
  created_at TEXT NOT NULL,
  CHECK (item_a <> item_b)
);
CREATE UNIQUE INDEX idx_item_link_unique ON item_link(item_a, item_b, kind);

CREATE TABLE change (
  id TEXT PRIMARY KEY,
  target_kind TEXT NOT NULL,
  target_id TEXT NOT NULL,
  at TEXT NOT NULL,
  field TEXT NOT NULL,
  from_value TEXT,
  to_value TEXT
);
CREATE INDEX idx_change_target ON change(target_kind, target_id, at);

CREATE TABLE view_pref (
  scope TEXT PRIMARY KEY,
  sort TEXT NOT NULL,
  "group" TEXT NOT NULL
);
)sql";

// Step 6 adds attachment_pending_deletion, keyed by rel_path so each path is recorded at most
// once, with its time in `since`. It has no foreign key to attachment, so its rows do not depend
// on an attachment row existing.
constexpr std::string_view kStep6 = R"sql(
CREATE TABLE attachment_pending_deletion (
  rel_path TEXT PRIMARY KEY,
  since TEXT NOT NULL
);
)sql";

// Entries run in ascending version order, and migrate applies them in this order, skipping only
// those at or below the stored version. migrate never compares a step against kSchemaVersion, so
// the last entry decides the version a file ends at. Step 5 drops and rebuilds tables that others
// reference, which is why its flag is true. It also drops the prototype tag table, so the four
// system tags seeded by step 2 are gone afterwards; the new tag table starts empty and accepts
// only the six colors in its check, with blue as the default.
constexpr std::array<MigrationStep, 5> kSteps{{
    {kStep2, 2, false},
    {kStep3, 3, false},
    {kStep4, 4, false},
    {kStep5, 5, true},
    {kStep6, 6, false},
}};

}  // namespace

// Answers a view of the static array, so the span stays valid for the whole run. It lists versions
// 2 through 6.
std::span<const MigrationStep> migration_steps() { return kSteps; }

// Linear search over the five entries. A version with no step, such as 0, 1 or anything above 6,
// answers nullptr, so a caller has to check before using the result.
const MigrationStep* migration_step(std::int64_t version) {
  for (const auto& step : kSteps)
    if (step.version == version) return &step;
  return nullptr;
}

}  // namespace tolvik::db
