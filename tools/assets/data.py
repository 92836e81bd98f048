"""Tables: the two string tables, the achievement table, the ad-priority table and the
promoted-app links.

Format texts carry exactly the conversions their callers pass (the asset test holds
the same list): scores in seconds "%.3f", whole scores "%d", names "%s". A literal
percent sign is never written (the texts go through printf-style filling); "\\n" (the
two characters) is a line break.
"""
import badges

MODES = {
    100001: ("Classic", "经典模式"), 100002: ("Survive", "生存模式"), 100003: ("Escape", "逃亡模式"),
    100004: ("Frenzy", "暴走模式"), 100005: ("Wall Dash", "穿越模式"), 100006: ("Loop", "循环模式"),
    100007: ("Pin Ring", "插针模式"), 100008: ("Shuttle", "穿梭模式"), 100009: ("Intersect", "交错模式"),
    100010: ("Piano Tiles", "钢琴块"), 100011: ("2048", "2048"), 100012: ("Stack", "叠叠乐"),
    100013: ("Jump", "跳跃模式"), 100014: ("Lumberjack", "伐木工"),
}

# Modes whose result share text takes (int score, title); the others (and piano
# tiles always) take (title, float score).
POINT_MODES = {100003, 100004, 100007, 100011, 100012, 100013, 100014}

STRINGS = {
    # key: (English, Chinese)
    "2 PLAYER": ("2 PLAYER", "双人"),
    "About": ("About", "关于"),
    "AchievementBoardTittle": ("Achievements", "成就"),
    "AchievementDetailTittle": ("Achievement", "成就详情"),
    "AchievementShareText": ("I just unlocked the achievement \"%s\" in Brisko! Can you?",
                             "我在#布里斯科#解锁了成就【%s】，你也来试试吧！"),
    "Are you sure Exit": ("Leave the game?", "确定要退出游戏吗？"),
    "Automatic Recording": ("Auto Record", "自动录像"),
    "BACK": ("BACK", "返回"),
    "BEST SCORE": ("BEST %.3f''", "最佳 %.3f''"),
    "Brisko": ("Brisko", "布里斯科"),
    "C-DEVIL": ("Classic Devil", "经典-魔狱"),
    "C-HELL": ("Classic Hell", "经典-地狱"),
    "C-INFERNO": ("Classic Inferno", "经典-炼狱"),
    "C-NIGHTMARE": ("Classic Nightmare", "经典-噩梦"),
    "C-NORMAL": ("Classic Normal", "经典-普通"),
    "C-ONLINE": ("Classic Online", "经典-对战"),
    "CHOOSE HERO": ("CHOOSE HERO", "选择英雄"),
    "Cancel Buy": ("No, thanks", "放弃"),
    "Challenge Begin": ("Here we go!", "挑战开始！"),
    "Collect Rewards": ("Collect", "领取奖励"),
    "DEVIL": ("DEVIL", "魔狱"),
    "DEVIL MODE": ("DEVIL MODE", "魔狱模式"),
    "Devil Mode Unlocked": ("DEVIL level unlocked!", "隐藏难度'魔狱'已解锁！"),
    "E BEST SCORE": ("BEST %d", "最佳 %d"),
    "ESCORE": ("SCORE %d", "得分 %d"),
    "Escape Unlock needs": ("%d more points unlock DEVIL", "解锁隐藏'魔狱'还需得分:%d"),
    "Finding players": ("Finding players...", "正在寻找玩家..."),
    "GAME OVER": ("GAME OVER", "游戏结束"),
    "HELL": ("HELL", "地狱"),
    "HELL MODE": ("HELL MODE", "地狱模式"),
    "HaveGot": ("Unlocked", "已获得"),
    "I See": ("Got it", "知道了"),
    "INFERNO": ("INFERNO", "炼狱"),
    "INFERNO MODE": ("INFERNO MODE", "炼狱模式"),
    "INVITE": ("INVITE", "邀请"),
    "Jump To Here": ("Now jump to this lane!", "跳到这一道！"),
    "More Games": ("More Games", "更多游戏"),
    "MoyuLockUITitle": ("Reach %d on INFERNO\\nto unlock the hidden DEVIL level",
                        "在炼狱难度达到%d\\n即可解锁隐藏难度'魔狱'"),
    "NEW HIGH SCORE": ("NEW HIGH SCORE!", "新纪录！"),
    "NIGHTMAR": ("NIGHTMARE", "噩梦"),
    "NIGHTMARE": ("NIGHTMARE", "噩梦"),
    "NO": ("NO", "否"),
    "NORMAL": ("NORMAL", "普通"),
    "NORMAL MODE": ("NORMAL MODE", "普通模式"),
    "Nicely done": ("Nicely done!", "干得漂亮！"),
    "No Share": ("Not now", "暂不分享"),
    "No,Thanks": ("No, thanks", "不了，谢谢"),
    "Not found players": ("No players found.\\nPlease try again later.", "没有找到玩家\\n请稍后再试"),
    "ONLINE": ("ONLINE", "对战"),
    "Ok Share": ("Share", "分享"),
    "Play Again": ("Rematch?", "再来一局？"),
    "Please Login Gamecenter": ("Please sign in to the game service first", "请先登录游戏中心"),
    "RANDOM MIX": ("RANDOM MIX", "随机混搭"),
    "RETRY": ("RETRY", "重来"),
    "Rate Brisko": ("Rate Brisko", "给布里斯科评分"),
    "Rate Us": ("Rate Us", "去评分"),
    "ResurrectBTMsg": ("Revive", "复活"),
    "ResurrectTitle": ("Keep going?", "继续挑战？"),
    "S-DEVIL": ("Survive Devil", "生存-魔狱"),
    "S-HELL": ("Survive Hell", "生存-地狱"),
    "S-INFERNO": ("Survive Inferno", "生存-炼狱"),
    "S-NIGHTMARE": ("Survive Nightmare", "生存-噩梦"),
    "S-NORMAL": ("Survive Normal", "生存-普通"),
    "S-ONLINE": ("Survive Online", "生存-对战"),
    "SCORE": ("SCORE %.3f''", "得分 %.3f''"),
    "SETTINGS": ("SETTINGS", "设置"),
    "SHARE": ("SHARE", "分享"),
    "SHOP": ("SHOP", "商店"),
    "START": ("START", "开始"),
    "Saving Video": ("Saving video...", "正在保存视频..."),
    "Send Message": ("Say something", "发送消息"),
    "Success": ("Sent!", "发送成功"),
    "THEME": ("THEME", "主题"),
    "Take effect after restart": ("Takes effect after a restart", "重启游戏后生效"),
    "Tap To Add Hard": ("Tap again to add heroes", "再点一次增加人数"),
    "Tap To Jump": ("Tap to jump", "点击跳跃"),
    "Tap To Move Here": ("Tap here to move", "点击这里移动"),
    "Unlock needs": ("%.1f'' more unlock DEVIL", "解锁隐藏'魔狱'还需坚持%.1f秒"),
    "VideoGetCoins": ("Watch a video", "看视频"),
    "WIN: LOSE:": ("WIN:%d LOSE:%d", "胜:%d 负:%d"),
    "Waiting OtherPlayer": ("Waiting for %s...", "等待%s..."),
    "Well Done": ("Well done!", "很好！"),
    "YES": ("YES", "是"),
    "Your Speed Amazing": ("Amazing speed!", "反应真快！"),
    "disconnected": ("Connection lost", "连接已断开"),
    "player ready": ("%s is ready!", "%s已准备好！"),
    "shop_seting": ("Coin Shop", "金币商店"),
}


def mode_strings():
    out = {}
    for m, (en, cn) in MODES.items():
        out["MODE_%d" % m] = (en, cn)
        out["MODE_%d_SHARE_TEXT" % m] = (
            "I'm playing %s in Brisko. Come and try it! Challenge code %%d" % en,
            "我正在玩#布里斯科#的%s，快来一起挑战吧！挑战码%%d" % cn)
        if m in POINT_MODES:
            out["MODE_%d_OVER_SHARE_TEXT" % m] = (
                "I scored %d in Brisko (%s). Can you beat me?",
                "我在#布里斯科#中得了%d分（%s），你能超过我吗？")
        elif m == 100010:
            out["MODE_%d_OVER_SHARE_TEXT" % m] = (
                "Brisko %s: my result is %g. Your turn!",
                "#布里斯科#%s：我的成绩是%g，该你了！")
        else:
            out["MODE_%d_OVER_SHARE_TEXT" % m] = (
                "Brisko %s: I lasted %.3f seconds. Can you beat me?",
                "我在#布里斯科#%s中坚持了%.3f秒，你能超过我吗？")
        out["IS_SHARED_THIS_MODE_%d" % m] = (
            "Share %s with your friends\\nand get 100 coins!" % en,
            "把%s分享给好友\\n即可获得100金币！" % cn)
    return out


def string_tables():
    table = dict(STRINGS)
    table.update(mode_strings())
    en = {k: v[0] for k, v in table.items()}
    cn = {k: v[1] for k, v in table.items()}
    return en, cn


# ---------------------------------------------------------------- achievements

TIERS = [("Rookie", "新手"), ("Runner", "跑者"), ("Veteran", "老将"), ("Master", "大师"), ("Legend", "传奇")]
ROMAN = ["I", "II", "III", "IV", "V"]
CN_NUM = ["一", "二", "三", "四", "五"]
DIFF = {2: ("Normal", "普通"), 3: ("Nightmare", "噩梦"), 4: ("Hell", "地狱"), 5: ("Inferno", "炼狱"),
        6: ("Devil", "魔狱")}
FACTOR = {2: 1.0, 3: 0.85, 4: 0.7, 5: 0.6, 6: 0.5}

# Thresholds of tiers 1 to 5 at difficulty 2 and what they count.
GOALS = {
    100001: ([10, 30, 60, 120, 240], "sec"), 100002: ([10, 30, 60, 120, 200], "sec"),
    100003: ([10, 30, 60, 100, 150], "pts"), 100004: ([10, 25, 50, 80, 120], "pts"),
    100005: ([10, 30, 60, 120, 200], "sec"), 100006: ([10, 30, 60, 100, 150], "sec"),
    100007: ([5, 10, 20, 35, 50], "pin"), 100008: ([10, 20, 40, 60, 100], "sec"),
    100009: ([10, 30, 60, 120, 200], "sec"), 100012: ([5, 15, 30, 60, 100], "stack"),
    100013: ([3, 8, 15, 30, 50], "climb"), 100014: ([20, 50, 100, 200, 360], "chop"),
}

PHRASE = {
    "sec": ("Survive %d seconds in %s (%s)", "在%s（%s）中坚持%d秒"),
    "pts": ("Score %d points in %s (%s)", "在%s（%s）中得到%d分"),
    "pin": ("Pin %d heroes in %s (%s)", "在%s（%s）中插上%d个火柴人"),
    "stack": ("Stack %d blocks in %s (%s)", "在%s（%s）中叠起%d层"),
    "climb": ("Climb %d half screens in %s (%s)", "在%s（%s）中跳上%d层"),
    "chop": ("Chop %d logs in %s (%s)", "在%s（%s）中砍下%d段木头"),
}

PIANO_ROWS = [25, 50, 75, 100, 125]
PIANO_TIMES = [15, 30, 45, 60]


def _piano_entries(d):
    """Piano tiles: entries _1 to _5 stand for the variants as the unlock rule maps them."""
    out = []
    if d == 2:    # FINITE: clear 25..125 rows within the time (lower is better)
        for k, rows in enumerate(PIANO_ROWS):
            c = [12, 24, 36, 50, 64][k]
            out.append((c, "Clear %d tiles within %d seconds" % (rows, c), "%d秒内踩完%d块" % (c, rows)))
    elif d == 3:  # ARCADE: _1 normal, _2 faster, _3 and _4 rapid, _5 inverse
        for c, en, cn in ((100, "normal", "正常"), (100, "faster", "更快"), (60, "rapid", "急速"),
                          (150, "rapid", "急速"), (80, "inverse", "逆行")):
            out.append((c, "Tap %d tiles in Arcade (%s)" % (c, en), "街机（%s）踩中%d块" % (cn, c)))
    elif d == 4:  # TIME: _1 15 s, _2 30 s, _3 45 s, _4 and _5 60 s
        for c, t in ((40, 15), (90, 30), (140, 45), (180, 60), (250, 60)):
            out.append((c, "Tap %d tiles in %d seconds" % (c, t), "%d秒内踩中%d块" % (t, c)))
    elif d == 5:  # MOVE: any result, ascending
        for c in (20, 50, 100, 150, 200):
            out.append((c, "Tap %d moving tiles" % c, "移动模式踩中%d块" % c))
    else:         # RELAY: _1 8 s legs, ..., _4 and _5 14 s legs
        for c, t in ((100, 8), (124, 10), (148, 12), (172, 14), (300, 14)):
            out.append((c, "Relay %d tiles with %d-second legs" % (c, t), "接力（每段%d秒）踩中%d块" % (t, c)))
    return out


def achievements():
    """The 350 entries in table order: mode by mode, difficulty 2 to 6, tiers 1 to 5."""
    rows = []
    for m in range(100001, 100015):
        men, mcn = MODES[m]
        for d in range(2, 7):
            key = badges.achievement_key(m, d)
            den, dcn = DIFF[d]
            for t in range(1, 6):
                ten, tcn = TIERS[t - 1]
                if m == 100010:
                    c, de, dc = _piano_entries(d)[t - 1]
                elif m == 100011:
                    target = [1024, 2048, 4096, 8192, 16384][d - 2]
                    c = target
                    de = "Reach the %d tile (win number %d)" % (target, t)
                    dc = "合成%d（第%d次）" % (target, t)
                else:
                    base, kind = GOALS[m]
                    c = max(1, int(round(base[t - 1] * FACTOR[d])))
                    pe, pc = PHRASE[kind]
                    de = pe % (c, men, den)
                    dc = pc % (mcn, dcn, c)
                rows.append({
                    "id": "%s_%d" % (key, t), "mode": key,
                    "name_en": "%s %s %s" % (men, ten, ROMAN[d - 2]),
                    "name_cn": "%s%s·%s" % (mcn, tcn, CN_NUM[d - 2]),
                    "description_en": de, "description_cn": dc,
                    "res_name": badges.badge_name(m, d, t), "condition": int(c),
                })
    return rows


# ---------------------------------------------------------------- ads and promoted apps

def _net(b, i, s, v):
    return {"b_s": str(b), "i_s": str(i), "s_s": str(s), "v_s": str(v)}


ADS_CONFIG = {
    "android_channel": {"UC": _net(0, 3, 0, 3), "xiaomi": _net(2, 2, 2, 2), "house": _net(1, 1, 1, 1)},
    "android_gp": {"UC": _net(0, 2, 0, 3), "house": _net(1, 1, 1, 1)},
    "ios": {"UC": _net(0, 2, 0, 2), "house": _net(1, 1, 1, 1)},
}

# Store ids of the apps the colour themes promote (the theme table holds the same ids).
PROMOTED_IDS = ["7312040%02d" % k for k in range(1, 13)]


def ad_apps():
    return {"Apps": [{"app_id": i,
                      "app_android_url_cn": "https://apps.example.com/cn/%s" % i,
                      "app_android_url_en": "https://apps.example.com/en/%s" % i,
                      "app_ios_url": "https://apps.example.com/ios/%s" % i} for i in PROMOTED_IDS]}
