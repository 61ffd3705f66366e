// Linked with every object of postrix_core and nothing of Qt Widgets: a core
// source that reaches a widget fails this link.
int main() { return 0; }
