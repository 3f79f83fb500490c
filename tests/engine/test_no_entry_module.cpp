// A loadable module that is not a menu: it has no entry point.
extern "C" __attribute__((visibility("default"))) int not_a_menu() { return 0; }
