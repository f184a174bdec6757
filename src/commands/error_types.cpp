/*
 * Holds the catalogue descriptions of AppError and ErrorCode as compile-time tables and hands them
 * out through error_types. Doc texts start with a space and break lines with embedded newlines, in
 * the form the model's descriptions use. Each ErrorCode variant takes its wire value from to_wire,
 * so the catalogue and the encoded errors come from the same enum.
 */
#include "commands/error_types.hpp"

#include "shared/error/app_error.hpp"

namespace tolvik::commands {

using shared::error::ErrorCode;
using shared::error::to_wire;

namespace {
using model::desc::FieldDesc;
using model::desc::TypeDesc;
using model::desc::VariantDesc;

// The third member, false, marks each field as never left out. `code` refers to ErrorCode by name,
// which kTypes also describes.
constexpr FieldDesc kAppErrorFields[] = {
    {"code", model::desc::named("ErrorCode"), false, ""},
    {"message", model::desc::kString, false,
     " For a person to read. Not for a program to parse — that is what `code`\n is for."},
    {"retryable", model::desc::kBoolean, false,
     " Whether the same request could succeed if sent again shortly, as the\n"
     " backend judges it: a busy database yes, a missing record no."},
};

// A variant added to ErrorCode reaches the catalogue only once it is listed here with its to_wire
// value.
constexpr VariantDesc kErrorCodeVariants[] = {
    {"NotFound", to_wire(ErrorCode::NotFound), " The thing asked for is not there."},
    {"InvalidInput", to_wire(ErrorCode::InvalidInput),
     " The request itself was wrong: an id of the wrong kind, a field the\n"
     " record cannot carry, a time that does not parse."},
    {"DataCorrupted", to_wire(ErrorCode::DataCorrupted),
     " The database holds a value this build cannot read. Not a request\n"
     " problem and not transient — something wrote behind the model's back."},
    {"Db", to_wire(ErrorCode::Db),
     " The database refused or failed: busy, locked, a constraint. Retryable\n"
     " when it was busy or locked."},
    {"Io", to_wire(ErrorCode::Io), " A file could not be read, written or removed."},
    {"Internal", to_wire(ErrorCode::Internal),
     " Something the backend did not expect at all: a poisoned lock, a\n"
     " platform call that failed. Never retryable from the frontend's side."},
};

// AppError comes first, as the header promises. The record fills only its field list and the
// enumeration only its variant list; the other lists stay empty.
constexpr TypeDesc kTypes[] = {
    {"AppError", " The error a command hands the frontend.", TypeDesc::Shape::Record, kAppErrorFields, {}, {}},
    {"ErrorCode",
     " What kind of thing went wrong, as a program should read it. Stable: the\n"
     " frontend matches on these, so a variant is never renamed or removed once\n"
     " shipped, only added.",
     TypeDesc::Shape::Enumeration,
     {},
     kErrorCodeVariants,
     {}},
};
}  // namespace

std::span<const TypeDesc> error_types() { return kTypes; }

}  // namespace tolvik::commands
