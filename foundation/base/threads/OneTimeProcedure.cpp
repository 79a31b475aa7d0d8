// Initialisation and termination lists of one-time procedures; used from static initialisers and the main thread.
#include "foundation/base/threads/OneTimeProcedure.h"

#include "foundation/base/containers/TArray.h"

namespace Morvellan {

namespace {

using ProcedureList = TOrderedArray<OneTimeProcedureSorter>;

// Plain pointers: registrations run during static initialisation, before any object here could be constructed.
ProcedureList* initList = nullptr;
ProcedureList* termList = nullptr;
bool initialised = false;
OneTimeProcedure::Filter filter = nullptr;

bool accepted(const OneTimeProcedure& record)
{
    return filter == nullptr || filter(record);
}

} // namespace

OneTimeProcedure::OneTimeProcedure(bool isInitialisation, Procedure procedure, const char* name, uint32_t priority)
: name(name), priority(priority), procedure(procedure)
{
    ProcedureList*& list = isInitialisation ? initList : termList;
    if (!list)
        list = new ProcedureList;
    list->add(OneTimeProcedureSorter{this});
}

bool OneTimeProcedure::runInitProcedures(uint32_t upTo)
{
    initialised = true;
    if (!initList)
        return true;
    bool result = true;
    const int32_t total = initList->total();
    for (int32_t i = 0; i < total; ++i)
    {
        const OneTimeProcedure* record = initList->at(i).record;
        if (record->priority > upTo)
        {
            for (int32_t passed = 0; passed < i; ++passed)
                initList->removeAt(0);
            return true;
        }
        if (accepted(*record) && record->procedure && !record->procedure())
        {
            result = false;
            break;
        }
    }
    delete initList;
    initList = nullptr;
    return result;
}

bool OneTimeProcedure::runTermProcedures()
{
    if (termList)
    {
        if (initialised)
        {
            for (int32_t i = 0; i < termList->total(); ++i)
            {
                const OneTimeProcedure* record = termList->at(i).record;
                if (accepted(*record) && record->procedure)
                    record->procedure();
            }
        }
        delete termList;
        termList = nullptr;
    }
    return true;
}

void OneTimeProcedure::clearAll()
{
    delete initList;
    initList = nullptr;
    delete termList;
    termList = nullptr;
}

void OneTimeProcedure::setFilter(Filter newFilter)
{
    filter = newFilter;
}

} // namespace Morvellan
