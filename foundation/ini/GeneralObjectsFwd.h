#pragma once
// Classes of later subsystems that own program-wide objects: the formula
// interpreter, the composite-condition tree, the forecast designs, the locate
// and block analyses and the layout tree. Only their names are needed here.

class CActionPerformer;
class CConditionTreeCtl;
class CForecastGroup;
class CLocateAnaObj;
class CBlkAnaObj;
class CLayoutTree;
