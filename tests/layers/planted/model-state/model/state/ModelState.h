/*
 * Declares the global shared by Select() and CurrentOutput(); FolderOf() cuts at the last slash,
 * so model/state counts apart from model.
 */
#pragma once
#include "model/Value.h"

extern int g_nCurOutput;
