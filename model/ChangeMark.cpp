#include "model/ChangeMark.h"

#include "model/state/ModelState.h"

// Given its load state by ResetGlobalData() (model/ModelLifecycle.h), not by
// an initialiser.
std::atomic<int> g_nChangeMark;

bool MarkingChanges()
{
    return g_nChangeMark.load() != 0;
}

int ChangeMark()
{
    return g_nChangeMark.load();
}

void StartMarkingChanges()
{
    g_nChangeMark = 1;
}

void StopMarkingChanges()
{
    g_nChangeMark = 0;
}
