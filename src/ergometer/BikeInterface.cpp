#include "BikeInterface.h"

BikeInterface::~BikeInterface() = default;
