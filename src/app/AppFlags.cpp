#include "app/AppFlags.h"

// PythonEnabled is defined by the script layer (script/ScriptFlags.cpp), which reads it below
// this library.
