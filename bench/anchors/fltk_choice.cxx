// The smallest FLTK program that asks a question in a window: the anchor of the start-up benchmark.
#include <FL/Fl.H>
#include <FL/fl_ask.H>

int main()
{
  return fl_choice("Are you sure to exit?", "No", "Yes", nullptr);
}
