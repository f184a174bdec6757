// Compiled as a source of the model layer by the layer check, which passes
// only when this include stops the compile: the store is above the model.
#include "model/records.hpp"
#include "store/error.hpp"
