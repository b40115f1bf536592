#include "resources/resource_paths.h"
