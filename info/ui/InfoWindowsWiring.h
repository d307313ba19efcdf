#pragma once
// What the information windows put into the program at start-up: the news
// window and the information tree (公告资讯), the info-mine window (信息地雷),
// the information sheet regions of chart pages and the F10 popup over the
// quote list (基本资料(F10)). Removal takes them out in the opposite order.

class CNewsDoc;
class CWebUrlTree;

void InstallInfoWindows(CNewsDoc* news, CWebUrlTree* links);
void RemoveInfoWindows();
