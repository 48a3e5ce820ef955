/*
 * Defines App, the state object that the shell's commands work on.
 */
#include "shell/app_state.h"

AppState App;
