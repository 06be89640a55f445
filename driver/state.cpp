// The xboard driver's own state.
#include "driver/driver.h"

int force_mode = 0;
int reply_guard = 0;
int xboard_mode = 0;
int time_left = 0;
int increment = 0;
