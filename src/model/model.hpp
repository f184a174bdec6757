// The record model in one include: the types, their JSON forms and readers,
// and the stored-word readers.
#pragma once

#include "model/enums.hpp"
#include "model/json_read.hpp"
#include "model/json_write.hpp"
#include "model/records.hpp"
#include "model/reminder_rule.hpp"
#include "model/stored.hpp"
