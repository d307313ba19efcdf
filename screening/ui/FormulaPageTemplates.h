#pragma once
// The templates of the selection page: 110 (the screening formula page) and
// 103 (the formula picker "选择指标"), which share their controls.

void RegisterFormulaPageTemplates();
