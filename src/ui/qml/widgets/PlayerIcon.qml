import QtQuick

// The player's icons, drawn on a 24 × 24 grid so they stay sharp at any size.
Canvas {
    id: icon
    property string name
    property color color: "white"
    property real size: 24
    // Arrows that point the way back turn round in a right-to-left layout.
    readonly property bool mirrored: LayoutMirroring.enabled && name === "back"

    implicitWidth: size
    implicitHeight: size
    antialiasing: true
    onNameChanged: requestPaint()
    onColorChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    onMirroredChanged: requestPaint()

    function circularArrow(ctx, clockwise) {
        // Most of a circle, its arrow head at the top pointing the way it turns.
        ctx.save()
        if (!clockwise) {
            ctx.translate(24, 0)
            ctx.scale(-1, 1)
        }
        ctx.lineWidth = 2
        ctx.beginPath()
        ctx.arc(12, 13, 8, -Math.PI / 2 - 5 * Math.PI / 3, -Math.PI / 2 - 0.25, false)
        ctx.stroke()
        ctx.beginPath()
        ctx.moveTo(16, 5)
        ctx.lineTo(11.5, 1.5)
        ctx.lineTo(11.5, 8.5)
        ctx.closePath()
        ctx.fill()
        ctx.restore()
    }

    function seconds10(ctx, clockwise) {
        circularArrow(ctx, clockwise)
        ctx.font = "bold 7px sans-serif"
        ctx.textAlign = "center"
        ctx.textBaseline = "middle"
        ctx.fillText("10", 12, 13.5)
    }

    function heart(ctx) {
        ctx.beginPath()
        ctx.moveTo(12, 20.5)
        ctx.bezierCurveTo(5, 15, 2.5, 12, 2.5, 8.5)
        ctx.bezierCurveTo(2.5, 5.5, 4.8, 3.5, 7.5, 3.5)
        ctx.bezierCurveTo(9.3, 3.5, 11, 4.5, 12, 6)
        ctx.bezierCurveTo(13, 4.5, 14.7, 3.5, 16.5, 3.5)
        ctx.bezierCurveTo(19.2, 3.5, 21.5, 5.5, 21.5, 8.5)
        ctx.bezierCurveTo(21.5, 12, 19, 15, 12, 20.5)
        ctx.closePath()
    }

    function corners(ctx, inward) {
        // Four corner brackets: pointing out (cover the screen) or in (fit inside it).
        ctx.lineWidth = 2
        for (const [cx, cy] of [[3, 3], [21, 3], [3, 21], [21, 21]]) {
            const dx = cx < 12 ? 5 : -5, dy = cy < 12 ? 5 : -5
            ctx.beginPath()
            ctx.moveTo(cx, cy + dy)
            if (inward)
                ctx.lineTo(cx + dx, cy + dy)
            else
                ctx.lineTo(cx, cy)
            ctx.lineTo(cx + dx, cy)
            ctx.stroke()
        }
    }

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        if (mirrored) {
            ctx.translate(width, 0)
            ctx.scale(-1, 1)
        }
        ctx.scale(width / 24, height / 24)
        ctx.fillStyle = icon.color
        ctx.strokeStyle = icon.color
        ctx.lineCap = "round"
        ctx.lineJoin = "round"
        switch (name) {
        case "back":
            ctx.lineWidth = 2.2
            ctx.beginPath()
            ctx.moveTo(20, 12); ctx.lineTo(5, 12)
            ctx.moveTo(11, 5.5); ctx.lineTo(4.5, 12); ctx.lineTo(11, 18.5)
            ctx.stroke()
            break
        case "play":
            ctx.beginPath()
            ctx.moveTo(7.5, 4.5); ctx.lineTo(19.5, 12); ctx.lineTo(7.5, 19.5)
            ctx.closePath(); ctx.fill()
            break
        case "pause":
            ctx.fillRect(6, 4.5, 4, 15)
            ctx.fillRect(14, 4.5, 4, 15)
            break
        case "previous":
            ctx.fillRect(5, 5, 2.5, 14)
            ctx.beginPath()
            ctx.moveTo(19, 5); ctx.lineTo(9, 12); ctx.lineTo(19, 19)
            ctx.closePath(); ctx.fill()
            break
        case "next":
            ctx.fillRect(16.5, 5, 2.5, 14)
            ctx.beginPath()
            ctx.moveTo(5, 5); ctx.lineTo(15, 12); ctx.lineTo(5, 19)
            ctx.closePath(); ctx.fill()
            break
        case "replay10":
            seconds10(ctx, false)
            break
        case "forward10":
            seconds10(ctx, true)
            break
        case "guide":
            // A programme grid: a channel column and rows of programmes.
            ctx.lineWidth = 2
            ctx.strokeRect(3, 4, 18, 16)
            ctx.beginPath()
            ctx.moveTo(9, 4); ctx.lineTo(9, 20)
            ctx.moveTo(3, 9.3); ctx.lineTo(21, 9.3)
            ctx.moveTo(3, 14.7); ctx.lineTo(21, 14.7)
            ctx.moveTo(15, 9.3); ctx.lineTo(15, 14.7)
            ctx.stroke()
            break
        case "subtitles":
            ctx.lineWidth = 2
            ctx.strokeRect(2.5, 5, 19, 14)
            ctx.beginPath()
            ctx.moveTo(6, 12); ctx.lineTo(10, 12)
            ctx.moveTo(12, 12); ctx.lineTo(18, 12)
            ctx.moveTo(6, 15.5); ctx.lineTo(14, 15.5)
            ctx.moveTo(16, 15.5); ctx.lineTo(18, 15.5)
            ctx.stroke()
            break
        case "audio":
            // A speaker and its sound.
            ctx.beginPath()
            ctx.moveTo(3, 9); ctx.lineTo(7, 9); ctx.lineTo(12, 4.5); ctx.lineTo(12, 19.5); ctx.lineTo(7, 15); ctx.lineTo(3, 15)
            ctx.closePath(); ctx.fill()
            ctx.lineWidth = 2
            ctx.beginPath(); ctx.arc(12, 12, 4.5, -0.9, 0.9, false); ctx.stroke()
            ctx.beginPath(); ctx.arc(12, 12, 8.5, -0.9, 0.9, false); ctx.stroke()
            break
        case "volume":
        case "volumeOff":
            ctx.beginPath()
            ctx.moveTo(3, 9); ctx.lineTo(7, 9); ctx.lineTo(12, 4.5); ctx.lineTo(12, 19.5); ctx.lineTo(7, 15); ctx.lineTo(3, 15)
            ctx.closePath(); ctx.fill()
            ctx.lineWidth = 2
            ctx.beginPath()
            if (name === "volume") {
                ctx.arc(12, 12, 4.5, -0.9, 0.9, false); ctx.stroke()
                ctx.beginPath(); ctx.arc(12, 12, 8.5, -0.9, 0.9, false)
            } else {
                ctx.moveTo(15, 9); ctx.lineTo(21, 15)
                ctx.moveTo(21, 9); ctx.lineTo(15, 15)
            }
            ctx.stroke()
            break
        case "heart":
            heart(ctx); ctx.fill()
            break
        case "heartOutline":
            ctx.lineWidth = 2
            heart(ctx); ctx.stroke()
            break
        case "fill":
            corners(ctx, false)
            break
        case "fit":
            corners(ctx, true)
            break
        case "error":
            ctx.beginPath(); ctx.arc(12, 12, 10, 0, 2 * Math.PI, false); ctx.fill()
            ctx.fillStyle = "black"
            ctx.fillRect(10.8, 6, 2.4, 8)
            ctx.fillRect(10.8, 15.8, 2.4, 2.4)
            break
        case "refresh":
            circularArrow(ctx, true)
            break
        case "checked":
            ctx.beginPath(); ctx.arc(12, 12, 10, 0, 2 * Math.PI, false); ctx.fill()
            ctx.strokeStyle = "white"
            ctx.lineWidth = 2.4
            ctx.beginPath(); ctx.moveTo(7, 12.5); ctx.lineTo(10.5, 16); ctx.lineTo(17, 8.5); ctx.stroke()
            break
        case "unchecked":
            ctx.lineWidth = 2
            ctx.beginPath(); ctx.arc(12, 12, 9, 0, 2 * Math.PI, false); ctx.stroke()
            break
        }
    }
}
