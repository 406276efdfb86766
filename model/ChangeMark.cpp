#include "model/ChangeMark.h"

// Given its load state by ResetGlobalData() (model/ModelLifecycle.h), not by
// an initialiser.
std::atomic<int> g_nChangeMark;

void StartMarkingChanges()
{
    g_nChangeMark = 1;
}

void StopMarkingChanges()
{
    g_nChangeMark = 0;
}
