// Compiles the plugin header on its own as C++ and pins a few signatures
// that are easy to get wrong: the entry point, the 64-bit float slots next
// to their 32-bit neighbours, the printf-style slots and the performance
// report callback.
#include "orvx_plugin.h"

#include <type_traits>

// Every assertion here is settled while compiling, so a mismatch stops the build and nothing runs.
// This one ties the pointer type to the declared function; the next spells the type out, so
// changing both together still fails.
static_assert(std::is_same_v<OrvxPluginInitFn, decltype(&OrvxPluginInit)>);
static_assert(std::is_same_v<OrvxPluginInitFn, int32_t (*)(ServerFunctionTable*, PluginCallbackTable*, PluginRecord*)>);

// The match must be exact, because float and double convert silently in an ordinary call but are
// different types in a function pointer. Naming the member inside decltype gives its declared type
// without needing a table object.
static_assert(std::is_same_v<decltype(ServerFunctionTable::SetWeaponDataField), int32_t (*)(int32_t, int32_t, double)>);
static_assert(std::is_same_v<decltype(ServerFunctionTable::GetWeaponDataField), double (*)(int32_t, int32_t)>);
static_assert(std::is_same_v<decltype(ServerFunctionTable::GetPlayerClientDouble), double (*)(int32_t)>);
static_assert(std::is_same_v<decltype(ServerFunctionTable::SetHandlingRule), int32_t (*)(int32_t, int32_t, double)>);
static_assert(std::is_same_v<decltype(ServerFunctionTable::GetHandlingRule), double (*)(int32_t, int32_t)>);
static_assert(
    std::is_same_v<decltype(ServerFunctionTable::SetInstHandlingRule), int32_t (*)(int32_t, int32_t, double)>);
static_assert(std::is_same_v<decltype(ServerFunctionTable::GetInstHandlingRule), double (*)(int32_t, int32_t)>);
static_assert(std::is_same_v<decltype(ServerFunctionTable::GetPlayerHealth), float (*)(int32_t)>);
static_assert(std::is_same_v<decltype(ServerFunctionTable::GetVehicleHealth), float (*)(int32_t)>);

// The trailing ellipsis is part of the type, so a slot with a fixed argument list fails here even
// if its leading parameters agree.
static_assert(std::is_same_v<decltype(ServerFunctionTable::LogMessage), int32_t (*)(const char*, ...)>);
static_assert(
    std::is_same_v<decltype(ServerFunctionTable::SendPluginCommand), int32_t (*)(uint32_t, const char*, ...)>);
static_assert(std::is_same_v<decltype(ServerFunctionTable::SendColouredMessage),
                             int32_t (*)(int32_t, uint32_t, const char*, ...)>);
static_assert(
    std::is_same_v<decltype(ServerFunctionTable::SendStyledMessage), int32_t (*)(int32_t, int32_t, const char*, ...)>);

static_assert(std::is_same_v<decltype(PluginCallbackTable::OnServerInitialise), int32_t (*)()>);
static_assert(std::is_same_v<decltype(PluginCallbackTable::OnServerFrame), void (*)(float)>);
// Both the pointer array and the texts it points to are read-only; dropping either const gives a
// different type.
static_assert(std::is_same_v<decltype(PluginCallbackTable::OnPerformanceReport),
                             void (*)(uint32_t, const char* const*, const uint64_t*)>);

// Together the two traits keep each struct usable from C: a virtual function, a default member
// initialiser or a member with its own constructor would fail here.
static_assert(std::is_standard_layout_v<ServerFunctionTable> && std::is_trivial_v<ServerFunctionTable>);
static_assert(std::is_standard_layout_v<PluginCallbackTable> && std::is_trivial_v<PluginCallbackTable>);
static_assert(std::is_standard_layout_v<PluginRecord> && std::is_trivial_v<PluginRecord>);
static_assert(std::is_standard_layout_v<ServerSettingsBlock> && std::is_trivial_v<ServerSettingsBlock>);

std::size_t orvx_header_check_cpp();
std::size_t orvx_header_check_cpp()
{
    // sizeof needs complete types, so a struct that is only forward-declared fails to compile. The
    // C counterpart adds 1 for its non-null entry pointer, so with equal sizes its result is one
    // higher.
    return sizeof(ServerFunctionTable) + sizeof(PluginCallbackTable) + sizeof(PluginRecord) +
           sizeof(ServerSettingsBlock);
}
