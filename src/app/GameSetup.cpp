namespace nh {}
