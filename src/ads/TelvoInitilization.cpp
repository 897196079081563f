#include "ads/TelvoInitilization.h"
