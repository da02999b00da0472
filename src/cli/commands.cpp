#include "commands.h"

namespace cli {

// Each defined in its command's file.
extern const CommandEntry ShowCommand, CheckCommand, RecordCommand, SetCommand, DiffCommand,
    BackupsCommand, RestoreCommand, FindCommand, WrapCommand;

namespace {

constexpr const CommandEntry* Table[] = {
    &ShowCommand, &CheckCommand,   &RecordCommand,  &SetCommand,
    &DiffCommand, &BackupsCommand, &RestoreCommand, &FindCommand, &WrapCommand,
};

}  // namespace

std::span<const CommandEntry* const> commands() { return Table; }

const CommandEntry* command(std::string_view name) {
    for (const CommandEntry* entry : Table) {
        if (entry->name == name) return entry;
    }
    return nullptr;
}

}  // namespace cli
