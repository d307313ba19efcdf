#pragma once
// The states of the scripted user's waits that need a subsystem's windows:
//   quotes:N  the quote list shown holds at least N rows of a rise and N
//             rows of a fall (live quotes that moved both ways)
//   listcode:CODE  a quote list shown holds a row of that full code (the
//             block switched to has its rows)
//   f10       the base-information page of a chart shows lines of the
//             security's F10 text
//   cost      a side panel shows the cost distribution, computed;
//   cost:cursor  ... for the chart cursor's bar, which is not the last one
//   prompt:TEXT  a chart's quote prompt is shown with a row of that label
//             or value; prompt:hidden  no quote prompt is shown
//   recall    a chart's realtime recall shows a recalled quote
// Registered with the scripted user when a script runs.

void RegisterSubsystemScriptedConditions();
