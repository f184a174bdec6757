// Compiled as a source of the shell layer by the layer check, which passes
// only when this include stops the compile: the application is above the
// shell.
#include "shell/shell.hpp"
#include "app/run.hpp"
