# A script that reports what the headset tells it: the head's position, the
# buttons held and the right index trigger. Run a scene with it and HMD:1; on
# this build the headset is simulated, and VISTALEAF_HMD_HEAD,
# VISTALEAF_HMD_TURN and VISTALEAF_HMD_PRESS set what it reports (see the
# guide's section on the simulated headset).
import EngineDeviceInput


class HeadsetReport:
    def FieldCheck(self):
        return {}

    def OnCreate(self, id):
        self.reported = False

    # The first Update already sees the first headset frame's tracking.
    def Update(self):
        if self.reported:
            return
        self.reported = True
        d = EngineDeviceInput
        # GetTrigger(device, hand, filtered, kind): kind 1 is the index trigger, 0 the grip.
        EngineDebugger.Log('Headset: head %s buttons %d right trigger %.1f grip %.1f\n' %
                           (d.GetHMDPosition('Oculus', 0), d.GetInputInfo('Oculus', 0),
                            d.GetTrigger('Oculus', 2, 1, 1), d.GetTrigger('Oculus', 2, 1, 0)))

    def OnMessage(self, name, value, a, b):
        pass

    def OnEnable(self):
        pass

    def OnDisable(self):
        pass

    def OnDestroy(self):
        pass
