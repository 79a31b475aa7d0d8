// Set-up and clean-up procedures registered by modules at load time and run in priority order by the application.
#pragma once

#include <cstdint>

namespace Morvellan {

class OneTimeProcedure
{
public:
    using Procedure = bool (*)();
    using Filter = bool (*)(const OneTimeProcedure& record);

    // Registers the record in the initialisation list (isInitialisation true) or in the termination list.
    // Records must outlive their list: one static record per procedure.
    OneTimeProcedure(bool isInitialisation, Procedure procedure, const char* name, uint32_t priority);

    OneTimeProcedure(const OneTimeProcedure&) = delete;
    OneTimeProcedure& operator=(const OneTimeProcedure&) = delete;

    // Runs every initialisation record with a priority up to upTo; later records stay for a later call.
    // False when a procedure failed (the records after it are dropped without running).
    static bool runInitProcedures(uint32_t upTo);
    // Runs every termination record once initialisation has begun; results are ignored.
    static bool runTermProcedures();
    static void clearAll();
    static void setFilter(Filter filter);

    const char* name;
    uint32_t priority;
    Procedure procedure;
};

// Element of the ordered lists: a record compared by its unsigned priority.
struct OneTimeProcedureSorter
{
    const OneTimeProcedure* record = nullptr;

    bool operator==(const OneTimeProcedureSorter& other) const { return key() == other.key(); }
    bool operator<(const OneTimeProcedureSorter& other) const { return key() < other.key(); }
    bool operator<=(const OneTimeProcedureSorter& other) const { return key() <= other.key(); }

private:
    uint32_t key() const { return record ? record->priority : 0; }
};

} // namespace Morvellan
